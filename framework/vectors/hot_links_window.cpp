/*
 * Runs hot links for a map window. TVectorLayer::HotLinkAction picks the link of the figure's
 * kind, and THotLink::Execute parses the text, evaluates the value over the figure and calls the
 * registered action. Scripts come in through TCHotLink::Execute, which has no layer or figure to
 * give, so their value is passed on unevaluated.
 */
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_twin.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/layer_calculator.h"
#include "framework/vectors/vector_layer.h"
#include "platform/system/exception.h"

// The parts of hot links that meet the map window (kept apart from the
// browser items, whose size modes share names with the window's surfaces).

namespace tavex {

void THotLink::Execute(TCustomContainer* Container, const QString& AttrValue, TCompositionLayer* Layer,
                       TFigure* Figure) {
  QString Code, Value, Params;
  ParseHotLinkSpec(AttrValue, true, Code, Value, Params);
  // The text's own parts win; the link's settings fill in what it leaves empty.
  if (Params.isEmpty()) Params = FParameters;
  if (Value.isEmpty()) Value = FDefaultParams;
  auto* Vector = dynamic_cast<TVectorLayer*>(Layer);
  if (!Value.isEmpty() && Vector && Figure) {
    try {
      TLayerCalculator Calculator;
      // Layer and kind come before the figure: changing either drops the calculator's dataset, and
      // with it the record SetFigure moved to.
      Calculator.SetLayer(Vector);
      Calculator.SetDefId(FDefID);
      QString Expression = Value;
      Expression.replace(u'\n', u' ').replace(u'\r', u' ');
      Calculator.SetExpression(Expression);
      Calculator.SetFigure(Figure);
      Calculator.Calculate();
      // Only a string result replaces the value; one that evaluates to a number is passed on as
      // its text.
      if (Calculator.ResultKind() == rkString) Value = Calculator.StringValue();
    } catch (...) {
      // A value that is no expression stays as written.
    }
  }
  if (Code.isEmpty()) Code = FDefaultCode.trimmed();
  if (Code.isEmpty())
    throw Exception(QStringLiteral("Ошибка задания горячей связи (не задано действие по умолчанию)"));
  THotLinkAction* Action = FindHotLinkAction(Code);
  if (!Action) throw Exception(QStringLiteral("Ошибка задания горячей связи (неопознанный код горячей связи)"));
  const QString Passed = Action->AcceptsParams ? Params : QString();
  bool Outcome = true;
  if (Action->ActionProc) {
    Outcome = Action->ActionProc(Container, Figure, Value, Passed);
  } else if (Action->ActionHandler) {
    // Starts nonzero, so a handler that leaves Result alone counts as having succeeded.
    int16_t Result = -1;
    ComPtr<IDispatch> Com = Container ? Container->GetCom() : nullptr;
    Action->ActionHandler->HotLinkAction(Com.get(), Value, Passed, Result);
    Outcome = Result != 0;
  }
  if (!Outcome) throw Exception(QStringLiteral("Ошибка выполнения горячей связи (%1)").arg(AttrValue));
}

void TCHotLink::Execute(const ComPtr<IDispatch>& Container, const QString& AttrValue) {
  if (!FHotLink) return;
  // Only a map window's automation object runs the link.
  auto* Twin = dynamic_cast<TCCustomContainer*>(Container.get());
  if (!Twin || !Twin->CustomContainer()) return;
  FHotLink->Execute(Twin->CustomContainer(), AttrValue, nullptr, nullptr);
}

void TVectorLayer::HotLinkAction(TCustomContainer* Container, TFigure* Figure, const QString& AttrValue) {
  // Without a figure, or a link that is enabled and has an attribute, nothing happens and nothing
  // is raised.
  if (!Figure) return;
  THotLink* Link = GetHotLink(GetFigureDefId(Figure));
  if (Link && Link->Possible()) Link->Execute(Container, AttrValue, this, Figure);
}

}  // namespace tavex
