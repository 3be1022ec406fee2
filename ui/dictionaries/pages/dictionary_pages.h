#pragma once
// The pages of the special dictionaries this area provides (measuring
// types, defect types), registered with the dictionary editor.

#include <memory>

class QWidget;

namespace tavex {

class TDictSpecialPage;

void InstallDictionaryPages();
void UninstallDictionaryPages();

std::unique_ptr<TDictSpecialPage> MakeMeasuringTypePage(QWidget* Parent);
std::unique_ptr<TDictSpecialPage> MakeDefectTypePage(QWidget* Parent);

}  // namespace tavex
