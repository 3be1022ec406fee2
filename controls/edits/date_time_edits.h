#pragma once
// Date and time fields: a fixed-width text (dd-mm-yyyy, hh:nn[:ss[.z]] or
// both) that is the value itself. Arrows and the wheel step the part under
// the caret; digits overwrite in place and skip the separators.

#include <QString>

#include "controls/edits/text_edits.h"
#include "controls/properties/property_types.h"
#include "platform/system/datetime.h"

namespace tavex {

// Days in Month of Year (29 for February of a leap year).
int DaysInMonthOf(int Month, int Year);
int ClampDayToMonth(int Day, int Month, int Year);
// Text forms of the fields, also used by their popups.
TDateTime DateTextToValue(const QString& S);
TDateTime TimeTextToValue(const QString& S);
QString DateValueToText(TDateTime X);
QString TimeValueToText(TDateTime X, TTimeViewStyle View);
// Why a field's text names no moment, in the user's words ("в феврале 2025
// года 28 дней"); empty when it does or is empty. TimePart tells which half
// of a date and time is at fault.
QString DateTimeTextFault(const QString& Text, TDateTimeStyle Style, bool* TimePart = nullptr);

class TCustomDateTimeEdit : public TCustomUpDownEdit {
 public:
  explicit TCustomDateTimeEdit(QWidget* Parent = nullptr);

  // Read from the text each time; writing formats it into the text. A typed
  // impossible date (31-02-2025) stays as typed and is no value: Value() is
  // then the last moment the text named, so nothing made up is stored.
  TDateTime Value() const;
  // Why the text is no date or time (empty when it is one or the field is
  // empty), and the refusal told to the user, naming the field by Caption
  // (its label when empty).
  QString Fault() const;
  QString Refusal(const QString& Caption = QString()) const;
  // Tells the user of the refusal, once for the same text; true when the
  // text is refused (told now or before).
  bool TellFault();
  void SetValueProperty(TDateTime AValue);  // the property write: reports mrManual
  void SetValue(TDateTime AValue);          // no OnChange; the modification check still runs
  void ClearValue();

  TDateTimeStyle Style() const { return FStyle; }
  void SetStyle(TDateTimeStyle Value);
  TTimeViewStyle TimeView() const { return FTimeView; }
  void SetTimeView(TTimeViewStyle Value);
  // The mask typing follows (the system's notation).
  QString DateTimeMask() const;

  int DateYear() const;
  int DateMonth() const;
  int DateDay() const;
  int TimeHour() const;
  int TimeMinute() const;
  int TimeSecond() const;
  int TimeMSecond() const;
  void SetDateYear(int V);
  void SetDateMonth(int V);
  void SetDateDay(int V);
  void SetTimeHour(int V);
  void SetTimeMinute(int V);
  void SetTimeSecond(int V);
  void SetTimeMSecond(int V);
  int DayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
  QString DayOfWeekStr() const;

  TNotifyEvent OnButtonClick;

  // Wide enough for the style's whole text (date, time to its view, and the
  // buttons): a rule that compares the time must not hide it.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void CheckValue() override;
  void UpDown(TUpDownDirection Direction) override;
  bool IsValidChar(QChar Key) override;
  // A pasted date or time carries its separators, which typing skips over.
  bool TakesForeignText(const QString& Text) override;
  void ButtonClick() override;
  void JumpToValue(int Kind) override;
  bool KeyPress(QKeyEvent* E) override;
  QWidget* CreatePopupControl() override;
  void Change() override;
  void keyPressEvent(QKeyEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void TextChangedMessage() override;

 private:
  TDateTime TextValue() const;  // what the text reads as, clamped to the month
  void Accept();                // the text, when it names a moment, is the value
  void WriteValue(TDateTime X);
  // Writes a date-time made of parts; false (and nothing written) when the
  // year is outside 1 ... 9999.
  bool WriteParts(int Year, int Month, int Day, int MSecOfDay);
  void Select(int Start, int Length);
  TDateTimeStyle FStyle = dtDate;
  TTimeViewStyle FTimeView = dtHourMinSec;
  TDateTime FAccepted = 0;  // the value last written or left in the field
  QString FToldText;        // the impossible text the user was last told of
};

// The save check of a form's date fields: the first shown and enabled one
// whose typed text names no moment is refused (the user told why, the field
// focused) and false comes back, so the form stores nothing.
bool CheckDateFields(QWidget* Form);

// The date field every card and list dialog uses: a date the row does not
// hold (day 0) shows empty, never as 30-12-1899, and reads back as 0.
TCustomDateTimeEdit* NewDateField(QWidget* Parent, const QString& Name, TDateTimeStyle Style = dtDate);

class TTimeEdit : public TCustomDateTimeEdit {
 public:
  explicit TTimeEdit(QWidget* Parent = nullptr) : TCustomDateTimeEdit(Parent) {}
};

}  // namespace tavex
