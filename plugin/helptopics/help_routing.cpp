/*
 * Turns a window's help request into a call to the HTML help service. GetFormHelpTopic maps a
 * class name to a topic through a fixed table, and HandleFormHelp resolves that topic, checks that
 * help can be shown, then branches on the command. Some commands use the resolved topic, while
 * others take their text or position from the event's data. The popup position is the one piece of
 * state kept between calls: one command stores it and a later one reads it.
 */
#include "plugin/helptopics/help_routing.h"

#include <QApplication>
#include <QWidget>

#include "core/help/html_help.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Shared by all windows and kept between calls. HELP_SETPOPUP_POS writes it and a later
// HELP_CONTEXTPOPUP reads it, so the position has to arrive first; until then popups use (0, 0).
QPoint gPopupPosition(0, 0);

}  // namespace

const std::vector<std::pair<QString, QString>>& FormHelpTopics() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An empty topic is a real entry, not a missing one: it is returned as it stands and does
  // not lead to the fallback.
  static const std::vector<std::pair<QString, QString>> table = {
      {"TPowerLineFrm", "Chapter4-3.htm#powerline"},
      {"TSupportFrm", "Chapter4-3.htm#support"},
      {"TArmatureFrm", "Chapter4-3.htm#armature"},
      {"TInsulatorFrm", "Chapter4-3.htm#insulator"},
      {"TAirSpanFrm", "Chapter4-3.htm#span"},
      {"TCabelFrm", "Chapter4-3.htm#cabel"},
      {"TMuffFrm", "Chapter4-3.htm#muff"},
      {"TTrans2WFrm", "Chapter4-4.htm#trans"},
      {"TTrans3WFrm", "Chapter4-4.htm#trans"},
      {"TTransSWFrm", "Chapter4-4.htm#trans"},
      {"TAutoTransFrm", "Chapter4-4.htm#trans"},
      {"TInputFrm", "Chapter4-4.htm#input"},
      {"TOilCoolerFrm", "Chapter4-4.htm#cooler"},
      {"TOilCleanerFrm", "Chapter4-4.htm#cleaner"},
      {"TCurrTransFrm", "Chapter4-4.htm#currtrans"},
      {"TVoltageTransFrm", "Chapter4-4.htm#voltagetrans"},
      {"TSwitchFrm", "Chapter4-5.htm#switch"},
      {"TSwitchReasonForm", "Chapter4-5.htm#switchreason"},
      {"TDisconnectorFrm", "Chapter4-5.htm#disconnector"},
      {"TKnifeSwitchFrm", "Chapter4-5.htm#knifeswitch"},
      {"TContactorFrm", "Chapter4-5.htm#contactor"},
      {"TReactorFrm", "Chapter4-6.htm#reactor"},
      {"TCapacitorFrm", "Chapter4-6.htm#capacitor"},
      {"TSubStationFrm", "Chapter4-7.htm#substation"},
      {"TPowerConstructionFrm", "Chapter4-7.htm#building"},
      {"TSectionFrm", "Chapter4-7.htm#section"},
      {"TPortalForm", "Chapter4-7.htm#portal"},
      {"TCellFrm", "Chapter4-7.htm#cell"},
      {"TCellGroupFrm", "Chapter4-7.htm#cellgroup"},
      {"TDictEditForm", "Chapter4-8.htm#1"},
      {"TSelectObjectTypeForm", "Chapter4-2.htm#connecttype"},
      {"TSelectObjectIDForm", "Chapter4-2.htm#connectobject"},
      {"TConfirmObjectDeleteForm", "Chapter4-2.htm#object_delete"},
      {"TUnBindForm", "Chapter4-2.htm#disconnect"},
      {"TConfirmRebindForm", "Chapter4-2.htm#rebind"},
      {"TObjectEventsForm", "Chapter5-1.htm#1"},
      {"TConfirmEventDeleteForm", "Chapter5-1.htm#event_delete"},
      {"TConfirmWorkDeleteForm", "Chapter5-1.htm#work_delete"},
      {"TConfirmDefectDeleteForm", "Chapter5-1.htm#defect_delete"},
      {"TConfirmMeasureDeleteForm", "Chapter5-1.htm#measure_delete"},
      {"TReportSelectorForm", "Chapter6-2.htm#selectreport"},
      {"TReportWizardForm", "Chapter6-2-4.htm#reportwizard"},
      {"TInventoryTuningFrm", "Chapter6-2-2.htm#inventorytuning"},
      {"TTestReportFrm", "Chapter6-2-3.htm#testreport"},
      {"TMapFindForm", "Chapter6-5.htm#1"},
      {"TSetupConnectionForm", "Chapter2-4.htm#1"},
      {"TSetupGISForm", "Chapter2-4.htm#gis"},
      {"TSetupCommutationForm", "Chapter2-4.htm#commutation"},
      {"TSetLayersForm", "Chapter2-4.htm#layers"},
      {"TQuickInfoForm", "Chapter2-3.htm#shortinfo"},
      {"TNetFrm", "Chapter4-9.htm#net"},
      {"TConsumerFrm", "Chapter4-9.htm#consumer"},
      {"TFactorRegulatorFrm", "Chapter4-4.htm#regulator"},
      {"TMyImageEditForm", "Chapter4-8.htm#imageedit"},
      {"TExpCircForm", "Chapter7-3.htm#export"},
      {"TExtraInfoForm", "Chapter4-2.htm#extrainfo"},
      {"TLineChoiceFrm", "Chapter6-2-2.htm#linechoice"},
      {"TDocumentsForm", "Chapter4-10.htm#1"},
      {"TDocumentEditForm", "Chapter4-10.htm#document_edit"},
      {"TConfirmDocumentDeleteForm", "Chapter4-10.htm#document_delete"},
      {"TPreventerFrm", "Chapter4-4.htm#preventer"},
      {"TLinearControlFrm", "Chapter4-4.htm#linear_control"},
      {"TDischargerFrm", "Chapter4-3.htm#discharger"},
      {"TColorPaintForm", "Chapter7-3.htm#paint"},
      {"TConfirmDictItemDeleteForm", ""},
  };
  return table;
}

QString GetFormHelpTopic(const QString& className) {
  QString name = className;
  if (name.isEmpty()) {
    // With no active window the name stays empty, the table search is skipped and the shared help
    // file is returned.
    if (const QWidget* active = QApplication::activeWindow()) name = ui::PlainClassName(active);
  }
  if (!name.isEmpty()) {
    // The comparison is exact and case-sensitive, and the first match wins, so a second row with
    // the same class would never be reached.
    for (const auto& [form, topic] : FormHelpTopics())
      if (form == name) return topic;
  }
  return QString::fromUtf16(kPowerHelpFile);
}

bool HandleFormHelp(uint16_t command, const QVariant& data, bool& callHelp, const QString& className) {
  const QString topic = GetFormHelpTopic(className);
  // Set before the first early return, so the caller gets false even when the help turns out to be
  // unavailable.
  callHelp = false;
  // Quit skips the check because closing help must not bring up an error box. Every other command
  // goes through it, even HELP_SETPOPUP_POS, so without help pages the stored position does not
  // change.
  if (command != HELP_QUIT) {
    // One box, with the reason when the help pages are missing altogether.
    try {
      if (!IsHtmlHelpAvailable()) {
        ui::ShowError(QStringLiteral("Справочная система не установлена"));
        return false;
      }
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
      return false;
    }
  }
  switch (command) {
    case HELP_CONTEXT:
    case HELP_COMMAND:
      HtmlHelpDisplayTopic(topic);
      break;
    case HELP_QUIT:
      HtmlHelpCloseAll();
      break;
    case HELP_CONTENTS:
      HtmlHelpDisplayToc(data.toString());
      break;
    case HELP_CONTEXTPOPUP:
      HtmlHelpTextPopup(gPopupPosition, data.toString());
      break;
    case HELP_CONTEXTMENU:
      HtmlHelpContextMenu();
      break;
    case HELP_FINDER:
      // Here the topic comes from the event's data, unlike HELP_CONTEXT and HELP_COMMAND, which
      // ignore the data and open the window's own topic.
      HtmlHelpDisplayTopic(data.toString());
      break;
    case HELP_WM_HELP:
      HtmlHelpWmHelp(data);
      break;
    case HELP_SETPOPUP_POS: {
      const auto value = uint32_t(data.toLongLong());
      // The low half is x and the high half is y, both signed so that positions left of or above
      // the main screen survive. For 0xFFFF0005 the halves are 0x0005 and 0xFFFF, giving (5, -1);
      // without the int16_t casts y would become 65535.
      gPopupPosition = QPoint(int16_t(value & 0xFFFF), int16_t(value >> 16));
      break;
    }
    case HELP_KEY:
      HtmlHelpDisplayIndex(data.toString());
      break;
    // An unknown command does nothing but still counts as handled, so the result is true.
    default:
      break;
  }
  return true;
}

QPoint HelpPopupPosition() { return gPopupPosition; }

}  // namespace tavex
