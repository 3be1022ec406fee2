#pragma once
// Rows that many cards share: the dispatch name, and the manufacturer and
// placement fields of every apparatus (factory 77, placement 79, climatic
// execution 159), for the cards' description tables.

#include "ui/cards/base/card_face.h"

namespace tavex {

// "Дисп. наименование:" (NameEdit), required.
TCardRow NameRow(int Page, const char* Caption = "Дисп. наименование:",
                 const char* Required = "Необходимо указать наименование ");
TCardRow FactoryRow(int Page, const char* Hint = "Редактор справочника\r\nзаводов-изготовителей");
TCardRow FactoryNumberRow(int Page);
TCardRow MadeDateRow(int Page);
TCardRow ClimaticAllocationRow(int Page, const char* Hint = "Редактор справочника\r\nклиматических исполнений");
TCardRow ActualAllocationRow(int Page, const char* Hint = "Редактор справочника\r\nкатегорий размещения");

}  // namespace tavex
