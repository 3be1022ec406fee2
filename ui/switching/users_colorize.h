#pragma once
// Colouring by service organisation: every configured figure in the colour
// of the organisations that serve its object (the server's GetUsersList
// text), with the dialog in its organisation mode.

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/colours/colours.h"
#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

namespace tavex {

// The organisation text of each link that names an object, one trailing
// ";" removed; read with one statement per batch of bound GUIDs.
QHash<QString, QString> OrganisationTexts(IPowerInfoSystem* InfoSystem, const QStringList& Links,
                                          int BatchSize = 500);
// The links of the configured figures of the map, in layer and figure-type
// order (a figure without a link gives an empty text).
QStringList ConfiguredFigureLinks(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// The distinct non-empty organisation texts of the map's figures, sorted.
QStringList MapOrganisations(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);

// The "UserColors" comma text: each row's name "=" its colour text, and back.
QString UserColorsText(const QStringList& Names, const QList<TColor>& Colors);
void ReadUserColorsText(const QString& Text, QStringList& Names, QList<TColor>& Colors);

// The dialog, then (on OK) the painting; true when it was accepted.
bool ColorizeUsers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// The painting: each configured figure in the colour of the row named by
// its organisation text (the last of a name), else in Unknown when
// PaintUnknown (label 0), else left (label -1 in attribute records).
void PaintByOrganisations(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, const QStringList& Names,
                          const QList<TColor>& Colours, TColor Unknown, bool PaintUnknown);

}  // namespace tavex
