#pragma once
// The fixture network of the cards' tests: one stored object of every card
// kind, with its owners, written through the objects themselves so that the
// catalogue rows are those the system writes. Each group of cards adds its
// objects in a file of its own.

#include <QList>
#include <QMap>
#include <initializer_list>
#include <cstdint>

#include "db/types/type_library.h"

namespace tavex {

class IPowerInfoSystem;

// Kind -> id of the stored fixture object of that kind, and the line
// fixture's further objects of kinds the map already holds.
struct TFixtureNetwork : QMap<PowerObjectTypesConstants, int32_t> {
  int32_t SecondSupport = 0;   // the span's other end
  int32_t SpanUnderPiece = 0;  // the span under the line piece, without a grade of its own
  QList<int32_t> CableParts;   // the cable's muffs and segments in order: M1, S1, M2, S2, M3
};

// Stores the whole fixture network through the information system.
TFixtureNetwork BuildFixtureNetwork(IPowerInfoSystem& Info);

// The objects of the network and line cards.
void AddNetCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
// A substation under the net with one object of each equipment card of the
// grounding mats, bushings, oil auxiliaries, reactors, capacitors, line
// traps, additional equipment and drives (needs the net).
void AddEquipmentCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
// The catalogue and dictionary rows those cards offer (fixed keys; a second
// call adds nothing).
void AddEquipmentCatalogueRows();
// A 10 kV switchgear in the substation with its two sections, and one
// station of each kind under the net (needs the equipment fixture).
void AddSubstationCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddSubstationCatalogueRows();
// A 35 kV line under the net with a support of a one-circuit type (stored
// clearance 13.2, the type's height 12.5), and the support and fitting
// catalogues.
void AddLineCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddLineCatalogueRows();
// A construction of the substation, a consumer fed from it and an empty
// storage under the net, with their dictionary rows and two consuming
// objects (needs the equipment fixture).
void AddBuildingCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddBuildingCatalogueRows();
// One breaker of every kind, a disconnector, a knife switch and a contactor
// in the 10 kV section, switched on, with their catalogue rows and the
// switching reasons (needs the substation fixture).
void AddSwitchingCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddSwitchingCatalogueRows();
// A 110 kV switchgear of the substation with a two-winding transformer
// whose values agree with its catalogue row and tap scheme.
void AddTransformerCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddTransformerCatalogueRows();
// A protection device on the 110 kV line with its type and relay catalogues (needs the line fixture).
void AddDefenceCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddDischargerCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
void AddPreventerCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
// A generator, a compensator and two motors in the substation, each with two
// types to choose from (needs the equipment fixture).
void AddMachineCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
// A two-winding transformer with 8 taps below and 8 above nominal and its tap
// changer on the high voltage winding, 17 positions on 17 taps.
void AddRegulatorCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
// A meter whose type has two quantities and two limits, with correction 1.5,
// and a meter type without quantities (needs the equipment fixture).
void AddMeterCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);
// Runs each statement on the objects' connection, adding nothing a second
// time (rows with fixed keys).
void FixtureExec(std::initializer_list<const char*> Statements);
void AddTrashCanFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network);  // an empty trash can under the net

}  // namespace tavex
