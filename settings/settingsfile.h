#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

// The values kept in the settings file, apart from the window that edits them.
struct SettingsValues {
    QColor wSqColor;
    QColor bSqColor;
    QFont font;
    QString piecePath;
    QString wSqPath;
    QString bSqPath;
    bool sWSqColor = false;
    bool sBSqColor = false;
    QString enginePath;
    qint32 depth = 20;
    qint32 time = 2;
    QString language;
};

// Reads the text of a settings file over the given values: an element that is read
// replaces its value, everything else keeps it. Elements of other names, and what follows
// them in their group, are not applied; a syntax error ends the reading, keeping what was
// read before it. Needs a QGuiApplication for the font.
SettingsValues readSettingsXml(const QByteArray& xml, SettingsValues values);

// The text of a settings file holding the values: every element, in the order the reader
// knows, colours as #rrggbb (their alpha is not kept).
QByteArray writeSettingsXml(const SettingsValues& values);
