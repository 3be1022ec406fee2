#pragma once
// The demo network: a small distribution network of two substations, two
// 10 kV feeders and their consumers, the power station that feeds them and
// a trash can, made through the object model's own
// save path (so its rows are whatever the schema asks of each kind), with
// fixed GUIDs that the demo map's features link to.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "db/types/type_library.h"

namespace tavex {

class IPowerInfoSystem;

struct TDemoObject {
  const char* Key;    // the object's GUID, as the demo map links it
  PowerObjectTypesConstants Type;
  const char* Name;
  const char* Owner;  // the owner's key; null for a top object
  double KV = 0;      // a busbar section's rated voltage, which its apparatus stands at; 0 for none
  // The dictionary entry the object is what its name says by (its type, its
  // grade), as "Table=Text"; null where the first entry its card offers will do.
  const char* Entry = nullptr;
  // A wire piece's or cable segment's length, in metres (the lines' lengths
  // are their pieces'); 0 for none.
  double Length = 0;
  // A span's supports (their keys); null for none.
  const char* From = nullptr;
  const char* To = nullptr;
};

// Every object of the demo network, owners before what they own.
const std::vector<TDemoObject>& DemoNetworkObjects();

// The telemetry codes of the demo's switches (the demo telemetry server's
// default ids).
struct TDemoTelemetryCode {
  const char* Key;
  int32_t Code;
};
const std::vector<TDemoTelemetryCode>& DemoTelemetryCodes();

// Saves the objects through the connected information system, each with its
// GUID; objects whose GUID is already stored are left as they are, so a
// second run adds nothing. Answers how many were made. Raises on failure.
int CreateDemoNetwork(IPowerInfoSystem* Info);

// Brings the stored demo objects of a database made by an earlier version
// (its demo objects without the dictionary entries their cards require, the
// dictionaries empty) up to date, so each saves from its card after an edit:
// every required dictionary field left empty gets the first entry its card
// offers, and a dictionary its card finds empty gets the demo's typical
// entries; a dictionary holding any row is the user's and is never added
// to. The larger network's copies follow their first line and support, in
// set-based statements. Objects are never made or removed (a demo object
// the user deleted stays deleted). Raises only when not connected.
struct TDemoUpdate {
  int Saved = 0;       // objects given entries and saved
  QStringList Unmet;   // what is still missing, one line each, in the user's words
};
TDemoUpdate UpdateDemoNetwork(IPowerInfoSystem* Info);

// The larger demo network, to feel the speed on many objects: one net
// carrying the 10 kV class (so the catalogue lists its lines) with Lines
// 10 kV lines of SupportsPerLine supports each. The net, the first line and
// the first support are saved through the object model; the others copy
// their rows (the kinds' rows as the object model writes them) in a few
// set-based statements. Answers the number of objects made. Raises on
// failure.
int CreateLargeDemoNetwork(IPowerInfoSystem* Info, int Lines, int SupportsPerLine);
// The GUIDs the larger network's objects get: the net is line 0.
QString LargeDemoLineGUID(int Line);
QString LargeDemoSupportGUID(int Line, int Support);
// Its own map for the demo project (the project file's "map" item): a row of
// lines, each with its supports, every figure linked to its object.
QByteArray LargeDemoMapItem(int Lines, int SupportsPerLine);

}  // namespace tavex
