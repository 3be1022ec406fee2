/*
 * Copies, refreshes and runs the actions and menu commands of a property. Clone gets an instance
 * from NewInstance and fills it with Assign; each derived Assign copies the base part first and
 * its own fields only if the source is of its type. A menu owns its verbs, so copying a menu
 * clones them, and callers get plain pointers that remain the menu's.
 */
#include "controls/properties/actions.h"

#include "controls/properties/properties.h"

namespace tavex {

// A null source changes nothing. A field added to the class needs a line here, or Clone will not
// carry it over.
void TPropertyAction::Assign(const TPropertyAction* Source) {
  if (!Source) return;
  FEnabled = Source->FEnabled;
  FVisible = Source->FVisible;
  FLastDrawLeft = Source->FLastDrawLeft;
  FLastDrawRight = Source->FLastDrawRight;
  FId = Source->FId;
  OnUpdate = Source->OnUpdate;
}

std::unique_ptr<TPropertyAction> TPropertyAction::Clone() const {
  auto copy = NewInstance();
  copy->Assign(this);
  return copy;
}

void UpdateAction(TPropertyAction* Action) {
  if (!Action || !Action->OnUpdate) return;
  try {
    Action->OnUpdate(Action);
  } catch (...) {
    // An exception from the handler goes no further; the action is hidden instead, and whatever
    // the handler changed before it threw remains.
    Action->SetVisible(false);
  }
}

void TPropertyIcon::Assign(const TPropertyAction* Source) {
  TPropertyAction::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyIcon*>(Source)) {
    Hint = s->Hint;
    ImageIndex = s->ImageIndex;
  }
}

void TPropertyButton::Assign(const TPropertyAction* Source) {
  TPropertyAction::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyButton*>(Source)) {
    Hint = s->Hint;
    Caption = s->Caption;
    ImageIndex = s->ImageIndex;
    OnClick = s->OnClick;
  }
}

void TPropertyVerb::Assign(const TPropertyVerb* Source) {
  if (!Source) return;
  FCaption = Source->FCaption;
  FImageIndex = Source->FImageIndex;
  FEnabled = Source->FEnabled;
  FChecked = Source->FChecked;
  FTag = Source->FTag;
}

std::unique_ptr<TPropertyVerb> TPropertyVerb::Clone() const {
  auto copy = NewInstance();
  copy->Assign(this);
  return copy;
}

void TPropertyVerbEvent::Assign(const TPropertyVerb* Source) {
  TPropertyVerb::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyVerbEvent*>(Source)) OnClick = s->OnClick;
}

void TPropertyVerbProc::Assign(const TPropertyVerb* Source) {
  TPropertyVerb::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyVerbProc*>(Source)) OnClick = s->OnClick;
}

void TPropertyMenu::Assign(const TPropertyAction* Source) {
  TPropertyAction::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyMenu*>(Source)) {
    // Without this return, assigning a menu to itself would clear the very verbs it is about to
    // clone.
    if (s == this) return;
    FNarrow = s->FNarrow;
    FVerbs.clear();
    for (const auto& v : s->FVerbs) FVerbs.push_back(v->Clone());
  }
}

// With three verbs, 0 to 2 are valid, while -1 and 3 throw. The pointer dies with its verb, for
// instance when another menu is assigned to this one.
TPropertyVerb* TPropertyMenu::GetVerb(int32_t Index) const {
  if (Index < 0 || Index >= VerbCount())
    throw EPropertyError(QStringLiteral("Недопустимый номер команды меню в свойстве"));
  return FVerbs[size_t(Index)].get();
}

TPropertyVerb* TPropertyMenu::AddSeparator() {
  auto v = std::make_unique<TPropertyVerb>();
  v->SetCaption(QStringLiteral("-"));
  v->SetImageIndex(-1);
  return AppendVerb(std::move(v));
}

TPropertyVerbEvent* TPropertyMenu::AddVerb(const QString& Caption, int32_t ImageIndex, TVerbClickEvent OnClick,
                                           bool Enabled, const TPropertyVerbEventClass& VerbEventClass) {
  // An empty VerbEventClass means the stock type; otherwise the factory picks it. The setters run
  // afterwards, so the arguments win over values the factory set.
  auto v = VerbEventClass ? VerbEventClass() : std::make_unique<TPropertyVerbEvent>();
  v->SetCaption(Caption);
  v->SetImageIndex(ImageIndex);
  v->SetEnabled(Enabled);
  v->OnClick = std::move(OnClick);
  return AppendVerb(std::move(v));
}

TPropertyVerbProc* TPropertyMenu::AddVerbProc(const QString& Caption, int32_t ImageIndex, TVerbClickProc OnClick,
                                              bool Enabled, const TPropertyVerbProcClass& VerbProcClass) {
  auto v = VerbProcClass ? VerbProcClass() : std::make_unique<TPropertyVerbProc>();
  v->SetCaption(Caption);
  v->SetImageIndex(ImageIndex);
  v->SetEnabled(Enabled);
  v->OnClick = OnClick;
  return AppendVerb(std::move(v));
}

// GetVerb checks the index, so a bad one throws before any command runs.
void TPropertyMenu::ExecuteVerb(int32_t Index) { GetVerb(Index)->Run(Prop()); }

}  // namespace tavex
