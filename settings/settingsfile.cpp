#include "settingsfile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

SettingsValues readSettingsXml(const QByteArray& text, SettingsValues values) {
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNextStartElement();
        if (!xml.isStartElement() || xml.name() != u"Board2D") continue;
        // An element of another name is entered, not skipped: it ends the group at its end
        // tag, and its children are read as members of the group.
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == u"wSqColor") {
                values.wSqColor = QColor(xml.readElementText());
            } else if (name == u"bSqColor") {
                values.bSqColor = QColor(xml.readElementText());
            } else if (name == u"font") {
                QFont parsed = values.font;
                if (parsed.fromString(xml.readElementText())) values.font = parsed;
            } else if (name == u"piecePath") {
                values.piecePath = xml.readElementText();
            } else if (name == u"wSqPath") {
                values.wSqPath = xml.readElementText();
            } else if (name == u"bSqPath") {
                values.bSqPath = xml.readElementText();
            } else if (name == u"sWSqColor") {
                values.sWSqColor = xml.readElementText() == u"1";
            } else if (name == u"sBSqColor") {
                values.sBSqColor = xml.readElementText() == u"1";
            } else if (name == u"enginePath") {
                values.enginePath = xml.readElementText();
            } else if (name == u"depth") {
                values.depth = xml.readElementText().toInt();
            } else if (name == u"time") {
                values.time = xml.readElementText().toInt();
            } else if (name == u"language") {
                values.language = xml.readElementText();
            }
        }
    }
    return values;
}

QByteArray writeSettingsXml(const SettingsValues& values) {
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Board2D"));
    xml.writeTextElement(QStringLiteral("wSqColor"), values.wSqColor.name());
    xml.writeTextElement(QStringLiteral("bSqColor"), values.bSqColor.name());
    xml.writeTextElement(QStringLiteral("font"), values.font.toString());
    xml.writeTextElement(QStringLiteral("piecePath"), values.piecePath);
    xml.writeTextElement(QStringLiteral("wSqPath"), values.wSqPath);
    xml.writeTextElement(QStringLiteral("bSqPath"), values.bSqPath);
    xml.writeTextElement(QStringLiteral("sWSqColor"),
                         values.sWSqColor ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("sBSqColor"),
                         values.sBSqColor ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("enginePath"), values.enginePath);
    xml.writeTextElement(QStringLiteral("depth"), QString::number(values.depth));
    xml.writeTextElement(QStringLiteral("time"), QString::number(values.time));
    xml.writeTextElement(QStringLiteral("language"), values.language);
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}
