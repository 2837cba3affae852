<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Quorvel is written by the Quorvel developers.</source>
        <translation>Quorvel wird von den Quorvel-Entwicklern geschrieben.</translation>
    </message>
    <message>
        <source>Made on Debian GNU/Linux with Qt and C++.</source>
        <translation>Entstanden unter Debian GNU/Linux mit Qt und C++.</translation>
    </message>
</context>
<context>
    <name>AnalysisController</name>
    <message>
        <source>Analysis ended: %1</source>
        <translation>Analyse beendet: %1</translation>
    </message>
    <message>
        <source>Hint failed: %1</source>
        <translation>Tipp fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Hint: %1</source>
        <translation>Tipp: %1</translation>
    </message>
</context>
<context>
    <name>AnalysisPanel</name>
    <message>
        <source>Score (White)</source>
        <translation>Bewertung (Weiß)</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zugfolge</translation>
    </message>
</context>
<context>
    <name>AnalysisSession</name>
    <message>
        <source>The engine could not be started.</source>
        <translation>Die Engine konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Analysis engine: %1</source>
        <translation>Engine der Analyse: %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Quorvel, a chess program: play against a person at the same board or against a UCI chess engine.</source>
        <translation>Quorvel, ein Schachprogramm: Spielen Sie gegen einen Menschen am selben Brett oder gegen eine UCI-Schach-Engine.</translation>
    </message>
    <message>
        <source>Shows this help and exits.</source>
        <translation>Zeigt diese Hilfe und beendet das Programm.</translation>
    </message>
    <message>
        <source>Shows the version and exits.</source>
        <translation>Zeigt die Version und beendet das Programm.</translation>
    </message>
    <message>
        <source>Starts the game from this position, written in FEN.</source>
        <translation>Beginnt die Partie mit dieser Stellung, geschrieben in FEN.</translation>
    </message>
    <message>
        <source>A game file (PGN) or position file (FEN) to open.</source>
        <translation>Eine Partiedatei (PGN) oder Stellungsdatei (FEN), die geöffnet wird.</translation>
    </message>
    <message>
        <source>Try &quot;%1 --help&quot; for the options.</source>
        <translation>„%1 --help“ zeigt die Optionen.</translation>
    </message>
    <message>
        <source>Give one file at most.</source>
        <translation>Bitte höchstens eine Datei angeben.</translation>
    </message>
    <message>
        <source>Give one position at most.</source>
        <translation>Bitte höchstens eine Stellung angeben.</translation>
    </message>
    <message>
        <source>Give either a file or a position, not both.</source>
        <translation>Bitte entweder eine Datei oder eine Stellung angeben, nicht beides.</translation>
    </message>
    <message>
        <source>The file name is empty.</source>
        <translation>Der Dateiname ist leer.</translation>
    </message>
    <message>
        <source>The position after --fen is empty.</source>
        <translation>Die Stellung nach --fen ist leer.</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Loading failed!
Engine did not respond with &apos;uciok&apos;.
Check engine path in settings!</source>
        <translation>Laden fehlgeschlagen!
Die Engine hat nicht mit &apos;uciok&apos; geantwortet.
Bitte den Engine-Pfad in den Einstellungen prüfen!</translation>
    </message>
    <message>
        <source>Engine started</source>
        <translation>Engine gestartet</translation>
    </message>
    <message>
        <source>Initialisation failure! Engine probably does not support &apos;ucinewgame&apos; command.</source>
        <translation>Initialisierungsfehler! Die Engine unterstützt vermutlich den Befehl &apos;ucinewgame&apos; nicht.</translation>
    </message>
    <message>
        <source>No response to command.</source>
        <translation>Keine Antwort auf den Befehl.</translation>
    </message>
    <message>
        <source>The engine stopped responding.</source>
        <translation>Die Engine reagiert nicht mehr.</translation>
    </message>
    <message>
        <source>The engine printed more output than a search can produce.</source>
        <translation>Die Engine hat mehr ausgegeben, als eine Suche hervorbringen kann.</translation>
    </message>
    <message>
        <source>The engine printed a line longer than %1 KiB.</source>
        <translation>Die Engine hat eine Zeile mit mehr als %1 KiB ausgegeben.</translation>
    </message>
    <message>
        <source>The engine quit unexpectedly.</source>
        <translation>Die Engine wurde unerwartet beendet.</translation>
    </message>
    <message>
        <source>The engine printed more than %1 KiB while starting.</source>
        <translation>Die Engine hat beim Start mehr als %1 KiB ausgegeben.</translation>
    </message>
</context>
<context>
    <name>EngineInfoTable</name>
    <message>
        <source>Score (White)</source>
        <translation>Bewertung (Weiß)</translation>
    </message>
</context>
<context>
    <name>EngineListDialog</name>
    <message>
        <source>Engines</source>
        <translation>Engines</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Hinzufügen…</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Options…</source>
        <translation>Optionen…</translation>
    </message>
    <message>
        <source>Make default</source>
        <translation>Als Standard</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Program:</source>
        <translation>Programm:</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1 (Standard)</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>Engine</translation>
    </message>
    <message>
        <source>Reading the name and options of %1…</source>
        <translation>Name und Optionen von %1 werden gelesen…</translation>
    </message>
    <message>
        <source>%1 cannot be used as an engine: %2.</source>
        <translation>%1 kann nicht als Engine dienen: %2.</translation>
    </message>
    <message>
        <source>%1 added.</source>
        <translation>%1 hinzugefügt.</translation>
    </message>
    <message>
        <source>An engine needs a name.</source>
        <translation>Eine Engine braucht einen Namen.</translation>
    </message>
    <message>
        <source>Another engine is called %1.</source>
        <translation>Eine andere Engine heißt schon %1.</translation>
    </message>
    <message>
        <source>No program was found at this path.</source>
        <translation>Unter diesem Pfad wurde kein Programm gefunden.</translation>
    </message>
</context>
<context>
    <name>EngineOptionsDialog</name>
    <message>
        <source>Options of %1</source>
        <translation>Optionen von %1</translation>
    </message>
    <message>
        <source>Reading the engine&apos;s options…</source>
        <translation>Die Optionen der Engine werden gelesen…</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>The engine&apos;s options could not be read: %1.</source>
        <translation>Die Optionen der Engine konnten nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The engine announces no options.</source>
        <translation>Die Engine bietet keine Optionen an.</translation>
    </message>
    <message>
        <source>Values that differ from the engine&apos;s defaults are sent when the engine starts.</source>
        <translation>Werte, die von den Vorgaben der Engine abweichen, werden beim Start der Engine gesendet.</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <source>Sent to the engine at once while it plays.</source>
        <translation>Wird der Engine sofort gesendet, während sie spielt.</translation>
    </message>
    <message>
        <source>Default: %1</source>
        <translation>Vorgabe: %1</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
</context>
<context>
    <name>EnginePlayer</name>
    <message>
        <source>The engine gave no move although it has legal moves.</source>
        <translation>Die Engine hat keinen Zug gespielt, obwohl sie legale Züge hat.</translation>
    </message>
    <message>
        <source>The engine played an illegal move: %1.</source>
        <translation>Die Engine hat einen regelwidrigen Zug gespielt: %1.</translation>
    </message>
    <message>
        <source>Starting %1…</source>
        <translation>%1 wird gestartet…</translation>
    </message>
</context>
<context>
    <name>EngineProbe</name>
    <message>
        <source>it did not finish its answer within %1 s</source>
        <translation>sie hat ihre Antwort nicht binnen %1 s beendet</translation>
    </message>
    <message>
        <source>it could not be started</source>
        <translation>sie ließ sich nicht starten</translation>
    </message>
    <message>
        <source>it ended before it had answered</source>
        <translation>sie hat sich vor ihrer Antwort beendet</translation>
    </message>
    <message>
        <source>it printed more than %1 lines</source>
        <translation>sie hat mehr als %1 Zeilen ausgegeben</translation>
    </message>
    <message>
        <source>it printed a line longer than %1 KiB</source>
        <translation>sie hat eine Zeile mit mehr als %1 KiB ausgegeben</translation>
    </message>
    <message>
        <source>it printed more than %1 KiB</source>
        <translation>sie hat mehr als %1 KiB ausgegeben</translation>
    </message>
</context>
<context>
    <name>FlagFall</name>
    <message>
        <source>Draw: White ran out of time, but Black cannot checkmate.</source>
        <translation>Remis: Weiß hat die Zeit überschritten, aber Schwarz kann nicht mattsetzen.</translation>
    </message>
    <message>
        <source>Draw: Black ran out of time, but White cannot checkmate.</source>
        <translation>Remis: Schwarz hat die Zeit überschritten, aber Weiß kann nicht mattsetzen.</translation>
    </message>
    <message>
        <source>Black wins on time.</source>
        <translation>Schwarz gewinnt durch Zeitüberschreitung.</translation>
    </message>
    <message>
        <source>White wins on time.</source>
        <translation>Weiß gewinnt durch Zeitüberschreitung.</translation>
    </message>
    <message>
        <source>White&apos;s time has run out; play goes on.</source>
        <translation>Die Zeit von Weiß ist abgelaufen; es wird weitergespielt.</translation>
    </message>
    <message>
        <source>Black&apos;s time has run out; play goes on.</source>
        <translation>Die Zeit von Schwarz ist abgelaufen; es wird weitergespielt.</translation>
    </message>
</context>
<context>
    <name>GameController</name>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Player 1</source>
        <translation>Spieler 1</translation>
    </message>
    <message>
        <source>Player 2</source>
        <translation>Spieler 2</translation>
    </message>
    <message>
        <source>No engine to play against found! Please check path in settings. Starting a two player game.</source>
        <translation>Keine Engine zum Spielen gefunden! Bitte den Pfad in den Einstellungen prüfen. Es beginnt ein Spiel für zwei Personen.</translation>
    </message>
    <message>
        <source>Engine did not respond to initialization command. Starting a two player game.</source>
        <translation>Die Engine hat nicht auf den Initialisierungsbefehl geantwortet. Es beginnt ein Spiel für zwei Personen.</translation>
    </message>
    <message>
        <source>Stopped after %1 engine moves in a row. The game goes on between two people.</source>
        <translation>Angehalten nach %1 Engine-Zügen in Folge. Die Partie geht zwischen zwei Personen weiter.</translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <translation>%1 (%2): %3</translation>
    </message>
    <message>
        <source>The game is stopped. Start a new game from the File menu.</source>
        <translation>Die Partie ist angehalten. Eine neue Partie lässt sich im Menü „Datei“ beginnen.</translation>
    </message>
    <message>
        <source>Stopped. The game goes on between two people.</source>
        <translation>Angehalten. Die Partie geht zwischen zwei Personen weiter.</translation>
    </message>
    <message>
        <source>Mate. White wins!</source>
        <translation>Matt. Weiß gewinnt!</translation>
    </message>
    <message>
        <source>Mate. Black wins!</source>
        <translation>Matt. Schwarz gewinnt!</translation>
    </message>
    <message>
        <source>Stalemate. The game is drawn.</source>
        <translation>Patt. Die Partie endet remis.</translation>
    </message>
    <message>
        <source>Draw by threefold repetition.</source>
        <translation>Remis durch dreifache Stellungswiederholung.</translation>
    </message>
    <message>
        <source>Draw by the fifty-move rule.</source>
        <translation>Remis nach der Fünfzig-Züge-Regel.</translation>
    </message>
    <message>
        <source>Draw by insufficient material.</source>
        <translation>Remis wegen ungenügenden Materials.</translation>
    </message>
    <message>
        <source>Black resigns. White wins.</source>
        <translation>Schwarz gibt auf. Weiß gewinnt.</translation>
    </message>
    <message>
        <source>White resigns. Black wins.</source>
        <translation>Weiß gibt auf. Schwarz gewinnt.</translation>
    </message>
    <message>
        <source>White wins.</source>
        <translation>Weiß gewinnt.</translation>
    </message>
    <message>
        <source>Black wins.</source>
        <translation>Schwarz gewinnt.</translation>
    </message>
    <message>
        <source>The game is drawn.</source>
        <translation>Die Partie endet remis.</translation>
    </message>
    <message>
        <source>The engine quit unexpectedly. Starting a two player game.</source>
        <translation>Die Engine wurde unerwartet beendet. Es beginnt ein Spiel für zwei Personen.</translation>
    </message>
    <message>
        <source>White: %1</source>
        <translation>Weiß: %1</translation>
    </message>
    <message>
        <source>Black: %1</source>
        <translation>Schwarz: %1</translation>
    </message>
    <message>
        <source>The game holds too many moves to take another.</source>
        <translation>Die Partie enthält zu viele Züge, um einen weiteren aufzunehmen.</translation>
    </message>
</context>
<context>
    <name>GameFiles</name>
    <message>
        <source>Games (*.pgn *.PGN);;Positions (*.fen *.FEN);;All files (*)</source>
        <translation>Partien (*.pgn *.PGN);;Stellungen (*.fen *.FEN);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>No game found.</source>
        <translation>Keine Partie gefunden.</translation>
    </message>
    <message>
        <source>Game %1</source>
        <translation>Partie %1</translation>
    </message>
    <message>
        <source>Game %1, move %2...</source>
        <translation>Partie %1, Zug %2...</translation>
    </message>
    <message>
        <source>Game %1, move %2</source>
        <translation>Partie %1, Zug %2</translation>
    </message>
    <message>
        <source>broken tag &quot;%1&quot;</source>
        <translation>fehlerhafte Kennung „%1“</translation>
    </message>
    <message>
        <source>the FEN &quot;%1&quot; is refused</source>
        <translation>die FEN „%1“ wird abgelehnt</translation>
    </message>
    <message>
        <source>the variant &quot;%1&quot; is not standard chess</source>
        <translation>die Variante „%1“ ist kein gewöhnliches Schach</translation>
    </message>
    <message>
        <source>illegal move &quot;%1&quot;</source>
        <translation>unzulässiger Zug „%1“</translation>
    </message>
    <message>
        <source>ambiguous move &quot;%1&quot;</source>
        <translation>mehrdeutiger Zug „%1“</translation>
    </message>
    <message>
        <source>the comment &quot;%1&quot; is not closed</source>
        <translation>der Kommentar „%1“ wird nicht geschlossen</translation>
    </message>
    <message>
        <source>the variation &quot;%1&quot; is not closed</source>
        <translation>die Variante „%1“ wird nicht geschlossen</translation>
    </message>
    <message>
        <source>&quot;)&quot; closes no variation</source>
        <translation>„)“ schließt keine Variante</translation>
    </message>
    <message>
        <source>the game is too long</source>
        <translation>die Partie ist zu lang</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>%1: %2: %3.</source>
        <translation>%1: %2: %3.</translation>
    </message>
    <message>
        <source>a FEN has four to six fields, this one has %1</source>
        <translation>eine FEN hat vier bis sechs Felder, diese hat %1</translation>
    </message>
    <message>
        <source>rank %1 does not have 8 squares</source>
        <translation>Reihe %1 hat nicht 8 Felder</translation>
    </message>
    <message>
        <source>rank %1 has more than 8 squares</source>
        <translation>Reihe %1 hat mehr als 8 Felder</translation>
    </message>
    <message>
        <source>the placement has more than 8 ranks</source>
        <translation>die Aufstellung hat mehr als 8 Reihen</translation>
    </message>
    <message>
        <source>the placement has fewer than 8 ranks</source>
        <translation>die Aufstellung hat weniger als 8 Reihen</translation>
    </message>
    <message>
        <source>unknown piece letter &apos;%1&apos;</source>
        <translation>unbekannter Figurenbuchstabe &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the side to move must be &apos;w&apos; or &apos;b&apos;</source>
        <translation>die Seite am Zug muss &apos;w&apos; oder &apos;b&apos; sein</translation>
    </message>
    <message>
        <source>unknown castling letter &apos;%1&apos;</source>
        <translation>unbekannter Rochadebuchstabe &apos;%1&apos;</translation>
    </message>
    <message>
        <source>castling letter &apos;%1&apos; appears twice</source>
        <translation>der Rochadebuchstabe &apos;%1&apos; steht zweimal da</translation>
    </message>
    <message>
        <source>the en-passant field is not a square</source>
        <translation>das En-passant-Feld ist kein Feld des Bretts</translation>
    </message>
    <message>
        <source>the en-passant square %1 cannot follow a double step of the side that just moved</source>
        <translation>das En-passant-Feld %1 kann nicht auf einen Doppelschritt der Seite folgen, die gerade gezogen hat</translation>
    </message>
    <message>
        <source>the move counters must be whole numbers</source>
        <translation>die Zugzähler müssen ganze Zahlen sein</translation>
    </message>
    <message>
        <source>White must have exactly one king</source>
        <translation>Weiß muss genau einen König haben</translation>
    </message>
    <message>
        <source>Black must have exactly one king</source>
        <translation>Schwarz muss genau einen König haben</translation>
    </message>
    <message>
        <source>White has more than 16 pieces</source>
        <translation>Weiß hat mehr als 16 Figuren</translation>
    </message>
    <message>
        <source>Black has more than 16 pieces</source>
        <translation>Schwarz hat mehr als 16 Figuren</translation>
    </message>
    <message>
        <source>a pawn stands on the first or last rank</source>
        <translation>ein Bauer steht auf der ersten oder letzten Reihe</translation>
    </message>
    <message>
        <source>the side not to move is in check</source>
        <translation>die Seite, die nicht am Zug ist, steht im Schach</translation>
    </message>
    <message>
        <source>the position has more legal moves than a move list holds</source>
        <translation>die Stellung hat mehr zulässige Züge, als eine Zugliste fasst</translation>
    </message>
    <message>
        <source>too long for a move</source>
        <translation>zu lang für einen Zug</translation>
    </message>
    <message>
        <source>no move</source>
        <translation>kein Zug</translation>
    </message>
    <message>
        <source>castling king-side is not legal here</source>
        <translation>die kurze Rochade ist hier nicht zulässig</translation>
    </message>
    <message>
        <source>castling queen-side is not legal here</source>
        <translation>die lange Rochade ist hier nicht zulässig</translation>
    </message>
    <message>
        <source>a pawn cannot become that</source>
        <translation>ein Bauer kann nicht zu dieser Figur werden</translation>
    </message>
    <message>
        <source>no target square</source>
        <translation>kein Zielfeld</translation>
    </message>
    <message>
        <source>not algebraic notation</source>
        <translation>keine algebraische Notation</translation>
    </message>
    <message>
        <source>only a pawn can promote</source>
        <translation>nur ein Bauer kann umwandeln</translation>
    </message>
    <message>
        <source>the pawns on %1 can each move to %2</source>
        <translation>die Bauern auf %1 können jeweils nach %2 ziehen</translation>
    </message>
    <message>
        <source>the knights on %1 can each move to %2</source>
        <translation>die Springer auf %1 können jeweils nach %2 ziehen</translation>
    </message>
    <message>
        <source>the bishops on %1 can each move to %2</source>
        <translation>die Läufer auf %1 können jeweils nach %2 ziehen</translation>
    </message>
    <message>
        <source>the rooks on %1 can each move to %2</source>
        <translation>die Türme auf %1 können jeweils nach %2 ziehen</translation>
    </message>
    <message>
        <source>the queens on %1 can each move to %2</source>
        <translation>die Damen auf %1 können jeweils nach %2 ziehen</translation>
    </message>
    <message>
        <source>the kings on %1 can each move to %2</source>
        <translation>die Könige auf %1 können jeweils nach %2 ziehen</translation>
    </message>
    <message>
        <source>the pawn reaching %1 must name its piece</source>
        <translation>der Bauer, der %1 erreicht, muss seine neue Figur nennen</translation>
    </message>
    <message>
        <source>no pawn can promote on %1</source>
        <translation>kein Bauer kann auf %1 umwandeln</translation>
    </message>
    <message>
        <source>no pawn can move to %1</source>
        <translation>kein Bauer kann nach %1 ziehen</translation>
    </message>
    <message>
        <source>no knight can move to %1</source>
        <translation>kein Springer kann nach %1 ziehen</translation>
    </message>
    <message>
        <source>no bishop can move to %1</source>
        <translation>kein Läufer kann nach %1 ziehen</translation>
    </message>
    <message>
        <source>no rook can move to %1</source>
        <translation>kein Turm kann nach %1 ziehen</translation>
    </message>
    <message>
        <source>no queen can move to %1</source>
        <translation>keine Dame kann nach %1 ziehen</translation>
    </message>
    <message>
        <source>no king can move to %1</source>
        <translation>kein König kann nach %1 ziehen</translation>
    </message>
    <message>
        <source>there is nothing to take on %1</source>
        <translation>auf %1 gibt es nichts zu schlagen</translation>
    </message>
    <message>
        <source>the game is over</source>
        <translation>die Partie ist zu Ende</translation>
    </message>
    <message>
        <source>%1 is not a legal move here</source>
        <translation>%1 ist hier kein zulässiger Zug</translation>
    </message>
    <message>
        <source>not a legal move here</source>
        <translation>hier kein zulässiger Zug</translation>
    </message>
    <message>
        <source>the tag has no name</source>
        <translation>die Kennung hat keinen Namen</translation>
    </message>
    <message>
        <source>the tag&apos;s value is not in quotes</source>
        <translation>der Wert der Kennung steht nicht in Anführungszeichen</translation>
    </message>
    <message>
        <source>the tag&apos;s value has no closing quote</source>
        <translation>dem Wert der Kennung fehlt das schließende Anführungszeichen</translation>
    </message>
    <message>
        <source>the tag has no closing bracket</source>
        <translation>der Kennung fehlt die schließende Klammer</translation>
    </message>
    <message>
        <source>a game has at most %1 tags</source>
        <translation>eine Partie hat höchstens %1 Kennungen</translation>
    </message>
    <message>
        <source>a game has at most %1 half-moves</source>
        <translation>eine Partie hat höchstens %1 Halbzüge</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>The tag %1 is written with doubled quotes; it is read as &quot;%2&quot;.</source>
        <translation>Der Tag %1 steht in doppelten Anführungszeichen; er wird als „%2“ gelesen.</translation>
    </message>
    <message>
        <source>the variation &quot;%1&quot; replaces no move</source>
        <translation>die Variante „%1“ ersetzt keinen Zug</translation>
    </message>
</context>
<context>
    <name>GameListDialog</name>
    <message>
        <source>Choose a game</source>
        <translation>Partie wählen</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %n games.</source>
        <translation>
            <numerusform>%1 enthält %n Partie.</numerusform>
            <numerusform>%1 enthält %n Partien.</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>Player or event</source>
        <translation>Spieler oder Turnier</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds more games than a list can take: the first %n are listed.</source>
        <translation>
            <numerusform>%1 enthält mehr Partien, als eine Liste fassen kann: die erste wird aufgeführt.</numerusform>
            <numerusform>%1 enthält mehr Partien, als eine Liste fassen kann: die ersten %n werden aufgeführt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Reading %1: %n games so far.</source>
        <translation>
            <numerusform>%1 wird gelesen: bisher %n Partie.</numerusform>
            <numerusform>%1 wird gelesen: bisher %n Partien.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them match the filter.</source>
        <translation>
            <numerusform>Davon passt %n zum Filter.</numerusform>
            <numerusform>Davon passen %n zum Filter.</numerusform>
        </translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Partien</translation>
    </message>
</context>
<context>
    <name>GameListModel</name>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Turnier</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Moves</source>
        <translation>Züge</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
</context>
<context>
    <name>GameOpener</name>
    <message>
        <source>Cannot open %1.</source>
        <translation>%1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Cannot paste.</source>
        <translation>Einfügen nicht möglich.</translation>
    </message>
    <message>
        <source>The clipboard holds more than %1 MB of text.</source>
        <translation>Die Zwischenablage enthält mehr als %1 MB Text.</translation>
    </message>
    <message>
        <source>The clipboard</source>
        <translation>Die Zwischenablage</translation>
    </message>
    <message>
        <source>%1 holds neither a game (PGN) nor a position (FEN).</source>
        <translation>%1 enthält weder eine Partie (PGN) noch eine Stellung (FEN).</translation>
    </message>
    <message>
        <source>The file %1 has changed since it was opened. Open it again.</source>
        <translation>Die Datei %1 wurde seit dem Öffnen geändert. Bitte neu öffnen.</translation>
    </message>
    <message>
        <source>The position (FEN) is refused: %1.</source>
        <translation>Die Stellung (FEN) wird abgelehnt: %1.</translation>
    </message>
    <message>
        <source>Pasted from the clipboard.</source>
        <translation>Aus der Zwischenablage eingefügt.</translation>
    </message>
    <message>
        <source>Loaded from %1.</source>
        <translation>Geladen aus %1.</translation>
    </message>
    <message>
        <source>Game %1 pasted from the clipboard.</source>
        <translation>Partie %1 aus der Zwischenablage eingefügt.</translation>
    </message>
    <message>
        <source>Game %1 loaded from %2.</source>
        <translation>Partie %1 aus %2 geladen.</translation>
    </message>
</context>
<context>
    <name>GameText</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2.</translation>
    </message>
</context>
<context>
    <name>MaterialLabel</name>
    <message>
        <source>pawn</source>
        <translation>Bauer</translation>
    </message>
    <message>
        <source>knight</source>
        <translation>Springer</translation>
    </message>
    <message>
        <source>bishop</source>
        <translation>Läufer</translation>
    </message>
    <message>
        <source>rook</source>
        <translation>Turm</translation>
    </message>
    <message>
        <source>queen</source>
        <translation>Dame</translation>
    </message>
    <message>
        <source>Taken: %1</source>
        <translation>Geschlagen: %1</translation>
    </message>
    <message>
        <source>Material: %1</source>
        <translation>Material: %1</translation>
    </message>
</context>
<context>
    <name>MoveListView</name>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Comment after the move:</source>
        <translation>Kommentar nach dem Zug:</translation>
    </message>
    <message>
        <source>Promote variation</source>
        <translation>Variante nach oben</translation>
    </message>
    <message>
        <source>Make main line</source>
        <translation>Zur Hauptvariante machen</translation>
    </message>
    <message>
        <source>Delete from here</source>
        <translation>Ab hier löschen</translation>
    </message>
    <message>
        <source>Edit comment…</source>
        <translation>Kommentar bearbeiten…</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>No annotation</source>
        <translation>Keine Bewertung</translation>
    </message>
</context>
<context>
    <name>NewGameDialog</name>
    <message>
        <source>New game</source>
        <translation>Neue Partie</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Mensch</translation>
    </message>
    <message>
        <source>White:</source>
        <translation>Weiß:</translation>
    </message>
    <message>
        <source>Black:</source>
        <translation>Schwarz:</translation>
    </message>
    <message>
        <source>Standard position</source>
        <translation>Grundstellung</translation>
    </message>
    <message>
        <source>Current position</source>
        <translation>Aktuelle Stellung</translation>
    </message>
    <message>
        <source>Position in FEN:</source>
        <translation>Stellung in FEN:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Beginn:</translation>
    </message>
    <message>
        <source>- for none, for example 300+3</source>
        <translation>- für keine, zum Beispiel 300+3</translation>
    </message>
    <message>
        <source>Time control:</source>
        <translation>Bedenkzeit:</translation>
    </message>
    <message>
        <source>The time control is refused: %1</source>
        <translation>Die Bedenkzeit wird abgelehnt: %1</translation>
    </message>
    <message>
        <source>&quot;?&quot; is for stored games</source>
        <translation>„?“ gilt nur für gespeicherte Partien</translation>
    </message>
    <message>
        <source>The position (FEN) is refused: %1.</source>
        <translation>Die Stellung (FEN) wird abgelehnt: %1.</translation>
    </message>
</context>
<context>
    <name>PlayerBar</name>
    <message>
        <source>Starting %1…</source>
        <translation>%1 wird gestartet…</translation>
    </message>
    <message>
        <source>%1 (failed)</source>
        <translation>%1 (ausgefallen)</translation>
    </message>
    <message>
        <source>Player 1</source>
        <translation>Spieler 1</translation>
    </message>
    <message>
        <source>Player 2</source>
        <translation>Spieler 2</translation>
    </message>
</context>
<context>
    <name>PromotionChooser</name>
    <message>
        <source>Queen</source>
        <translation>Dame</translation>
    </message>
    <message>
        <source>Knight</source>
        <translation>Springer</translation>
    </message>
    <message>
        <source>Rook</source>
        <translation>Turm</translation>
    </message>
    <message>
        <source>Bishop</source>
        <translation>Läufer</translation>
    </message>
</context>
<context>
    <name>Quorvel</name>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>New game against &amp;computer</source>
        <translation>Neues Spiel gegen den &amp;Computer</translation>
    </message>
    <message>
        <source>New game against &amp;human</source>
        <translation>Neues Spiel gegen einen &amp;Menschen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Partie</translation>
    </message>
    <message>
        <source>&amp;Move now</source>
        <translation>Sofort &amp;ziehen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Open game…</source>
        <translation>Partie ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>&amp;Save game…</source>
        <translation>Partie &amp;speichern…</translation>
    </message>
    <message>
        <source>&amp;Copy position</source>
        <translation>&amp;Stellung kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;game</source>
        <translation>&amp;Partie kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste position or game</source>
        <translation>Stellung oder Partie &amp;einfügen</translation>
    </message>
    <message>
        <source>Open game</source>
        <translation>Partie öffnen</translation>
    </message>
    <message>
        <source>Save game</source>
        <translation>Partie speichern</translation>
    </message>
    <message>
        <source>Game saved to %1.</source>
        <translation>Partie in %1 gespeichert.</translation>
    </message>
    <message>
        <source>&amp;Take back move</source>
        <translation>Zug zu&amp;rücknehmen</translation>
    </message>
    <message>
        <source>&amp;Resign</source>
        <translation>Auf&amp;geben</translation>
    </message>
    <message>
        <source>&amp;Flip board</source>
        <translation>Brett &amp;drehen</translation>
    </message>
    <message>
        <source>Cannot start from the position given.</source>
        <translation>Die angegebene Stellung kann nicht übernommen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a position in FEN.</source>
        <translation>„%1“ ist keine Stellung in FEN.</translation>
    </message>
    <message>
        <source>Started from the position given on the command line.</source>
        <translation>Begonnen mit der Stellung von der Befehlszeile.</translation>
    </message>
    <message>
        <source>&amp;New game: computer against computer</source>
        <translation>&amp;Neues Spiel: Computer gegen Computer</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>The position (FEN) is refused: %1.</source>
        <translation>Die Stellung (FEN) wird abgelehnt: %1.</translation>
    </message>
    <message>
        <source>&amp;Engines…</source>
        <translation>E&amp;ngines…</translation>
    </message>
    <message>
        <source>New &amp;game…</source>
        <translation>Neue &amp;Partie…</translation>
    </message>
    <message>
        <source>The piece folder %1 lacks %2; Quorvel&apos;s own pictures stand in for them.</source>
        <translation>Im Figurenordner %1 fehlen %2; Quorvels eigene Bilder treten an ihre Stelle.</translation>
    </message>
    <message>
        <source>Earlier position: press End to return to the game</source>
        <translation>Frühere Stellung: Ende führt zurück zur Partie</translation>
    </message>
    <message>
        <source>Resign this game?</source>
        <translation>Diese Partie aufgeben?</translation>
    </message>
    <message>
        <source>Save the current game?</source>
        <translation>Die aktuelle Partie speichern?</translation>
    </message>
    <message>
        <source>&amp;Analyse position</source>
        <translation>&amp;Stellung analysieren</translation>
    </message>
    <message>
        <source>&amp;Hint</source>
        <translation>&amp;Tipp</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Best move &amp;arrow</source>
        <translation>&amp;Pfeil für den besten Zug</translation>
    </message>
    <message>
        <source>&amp;Evaluation bar</source>
        <translation>&amp;Bewertungsbalken</translation>
    </message>
    <message>
        <source>Analysis &amp;lines</source>
        <translation>&amp;Zugfolgen der Analyse</translation>
    </message>
    <message>
        <source>Ne&amp;xt mistake</source>
        <translation>&amp;Nächster Fehler</translation>
    </message>
    <message>
        <source>Pre&amp;vious mistake</source>
        <translation>&amp;Vorheriger Fehler</translation>
    </message>
    <message>
        <source>Evaluation &amp;graph</source>
        <translation>Bewertungs&amp;graph</translation>
    </message>
    <message>
        <source>Revie&amp;w game</source>
        <translation>Partie &amp;prüfen</translation>
    </message>
    <message>
        <source>&amp;Reset layout</source>
        <translation>Anordnung zu&amp;rücksetzen</translation>
    </message>
    <message>
        <source>Moves</source>
        <translation>Notation</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Evaluation graph</source>
        <translation>Bewertungsgraph</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Prüfung</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>Engine output</source>
        <translation>Engine-Ausgabe</translation>
    </message>
    <message>
        <source>&amp;Moves</source>
        <translation>&amp;Notation</translation>
    </message>
    <message>
        <source>A&amp;nalysis</source>
        <translation>Anal&amp;yse</translation>
    </message>
    <message>
        <source>Re&amp;view</source>
        <translation>Prü&amp;fung</translation>
    </message>
    <message>
        <source>Me&amp;ssages</source>
        <translation>&amp;Meldungen</translation>
    </message>
    <message>
        <source>Engine &amp;output</source>
        <translation>Engine-&amp;Ausgabe</translation>
    </message>
</context>
<context>
    <name>ResultBanner</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ReviewPane</name>
    <message>
        <source>Review ended: %1</source>
        <translation>Prüfung beendet: %1</translation>
    </message>
    <message>
        <source>Reviewing move %1 of %2</source>
        <translation>Prüfe Zug %1 von %2</translation>
    </message>
    <message>
        <source>%1: %2 inaccuracies, %3 mistakes, %4 blunders, average centipawn loss %5</source>
        <translation>%1: %2 Ungenauigkeiten, %3 Fehler, %4 grobe Fehler, durchschnittlicher Verlust %5 Centipawns</translation>
    </message>
    <message>
        <source>Review done</source>
        <translation>Prüfung abgeschlossen</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>Cannot save %1: %2.</source>
        <translation>%1 kann nicht gespeichert werden: %2.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Play against computer as White</source>
        <translation>Gegen den Computer mit Weiß spielen</translation>
    </message>
    <message>
        <source>Play against computer as Black</source>
        <translation>Gegen den Computer mit Schwarz spielen</translation>
    </message>
    <message>
        <source>Search depth:</source>
        <translation>Suchtiefe:</translation>
    </message>
    <message>
        <source>Engine:</source>
        <translation>Engine:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search time(sec):</source>
        <translation>Suchzeit (s):</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Brett</translation>
    </message>
    <message>
        <source>White square:</source>
        <translation>Helles Feld:</translation>
    </message>
    <message>
        <source>Black square:</source>
        <translation>Dunkles Feld:</translation>
    </message>
    <message>
        <source>Fonts:</source>
        <translation>Schrift:</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Pieces:</source>
        <translation>Figuren:</translation>
    </message>
    <message>
        <source>Engine strength</source>
        <translation>Spielstärke der Engine</translation>
    </message>
    <message>
        <source>Full strength</source>
        <translation>Volle Stärke</translation>
    </message>
    <message>
        <source>Limited to Elo</source>
        <translation>Begrenzt auf Elo</translation>
    </message>
    <message>
        <source>Choose an engine to set its strength.</source>
        <translation>Wählen Sie eine Engine, um ihre Stärke einzustellen.</translation>
    </message>
    <message>
        <source>No engine was found at this path.</source>
        <translation>Unter diesem Pfad wurde keine Engine gefunden.</translation>
    </message>
    <message>
        <source>The engine&apos;s options are read when this window is shown.</source>
        <translation>Die Optionen der Engine werden gelesen, wenn dieses Fenster erscheint.</translation>
    </message>
    <message>
        <source>Reading the engine&apos;s options…</source>
        <translation>Die Optionen der Engine werden gelesen …</translation>
    </message>
    <message>
        <source>The engine&apos;s options could not be read: %1.</source>
        <translation>Die Optionen der Engine konnten nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The engine</source>
        <translation>Die Engine</translation>
    </message>
    <message>
        <source>%1 can be limited to Elo %2 to %3.</source>
        <translation>%1 lässt sich auf Elo %2 bis %3 begrenzen.</translation>
    </message>
    <message>
        <source>%1 offers skill levels %2 to %3.</source>
        <translation>%1 bietet die Spielstufen %2 bis %3.</translation>
    </message>
    <message>
        <source>%1 offers no strength setting (no UCI_Elo or Skill Level option).</source>
        <translation>%1 bietet keine Einstellung der Spielstärke (keine Option UCI_Elo oder Skill Level).</translation>
    </message>
    <message>
        <source>Limited to skill level</source>
        <translation>Begrenzt auf Spielstufe</translation>
    </message>
    <message>
        <source>Always promote to a queen</source>
        <translation>Immer in eine Dame umwandeln</translation>
    </message>
    <message>
        <source>Time control</source>
        <translation>Zeitkontrolle</translation>
    </message>
    <message>
        <source>None: search depth and time per move</source>
        <translation>Keine: Suchtiefe und Zeit pro Zug</translation>
    </message>
    <message>
        <source>Sudden death with an increment</source>
        <translation>Gesamtzeit mit Zeitzuschlag</translation>
    </message>
    <message>
        <source>Moves per session</source>
        <translation>Züge pro Periode</translation>
    </message>
    <message>
        <source>Custom (PGN TimeControl)</source>
        <translation>Eigene (PGN-TimeControl)</translation>
    </message>
    <message>
        <source>Minutes:</source>
        <translation>Minuten:</translation>
    </message>
    <message>
        <source>Increment (s):</source>
        <translation>Zuschlag (s):</translation>
    </message>
    <message>
        <source>Moves:</source>
        <translation>Züge:</translation>
    </message>
    <message>
        <source>Then minutes:</source>
        <translation>Danach Minuten:</translation>
    </message>
    <message>
        <source>repeat</source>
        <translation>wiederholen</translation>
    </message>
    <message>
        <source>for example 40/5400+30:1800+30</source>
        <translation>zum Beispiel 40/5400+30:1800+30</translation>
    </message>
    <message>
        <source>Your own time control:</source>
        <translation>Eigene Zeitkontrolle:</translation>
    </message>
    <message>
        <source>for example 600+5</source>
        <translation>zum Beispiel 600+5</translation>
    </message>
    <message>
        <source>Play on when the person&apos;s time runs out</source>
        <translation>Weiterspielen, wenn die Zeit des Menschen abläuft</translation>
    </message>
    <message>
        <source>&quot;?&quot; stands for an unknown control in stored games; choose a time control, or - for none.</source>
        <translation>„?“ steht in gespeicherten Partien für eine unbekannte Zeitkontrolle; bitte eine Zeitkontrolle wählen oder - für keine.</translation>
    </message>
    <message>
        <source>Slide the pieces of the engine&apos;s moves and take-backs</source>
        <translation>Figuren bei Zügen der Engine und Zurücknahmen gleiten lassen</translation>
    </message>
    <message>
        <source>Sounds of moves and of the game&apos;s end</source>
        <translation>Klänge für Züge und das Partieende</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Lautstärke:</translation>
    </message>
    <message>
        <source>The settings were not saved.</source>
        <translation>Die Einstellungen wurden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used for the pieces: it cannot be read.</source>
        <translation>Der Ordner %1 kann nicht für die Figuren verwendet werden: Er kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used for the pieces: these pictures are missing or unreadable: %2 (SVG or PNG).</source>
        <translation>Der Ordner %1 kann nicht für die Figuren verwendet werden: Diese Bilder fehlen oder sind nicht lesbar: %2 (SVG oder PNG).</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>The language changes when Quorvel is started again.</source>
        <translation>Die Sprache wechselt beim nächsten Start von Quorvel.</translation>
    </message>
</context>
<context>
    <name>Strength</name>
    <message>
        <source>Strength: Elo %1</source>
        <translation>Spielstärke: Elo %1</translation>
    </message>
    <message>
        <source>Strength: skill level %1</source>
        <translation>Spielstärke: Spielstufe %1</translation>
    </message>
    <message>
        <source>Strength: full (the engine offers no strength setting)</source>
        <translation>Spielstärke: voll (die Engine bietet keine Einstellung dafür)</translation>
    </message>
</context>
<context>
    <name>TimeControl</name>
    <message>
        <source>The time control is too long: at most %1 characters.</source>
        <translation>Die Zeitkontrolle ist zu lang: höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>The time control is empty.</source>
        <translation>Die Zeitkontrolle ist leer.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time control. Examples: 300+3 (5 minutes, 3 seconds per move), 40/5400+30:1800+30 (40 moves in 90 minutes, then 30 minutes, 30 seconds per move), - (none).</source>
        <translation>„%1“ ist keine Zeitkontrolle. Beispiele: 300+3 (5 Minuten, 3 Sekunden pro Zug), 40/5400+30:1800+30 (40 Züge in 90 Minuten, dann 30 Minuten, 30 Sekunden pro Zug), - (keine).</translation>
    </message>
    <message>
        <source>Times and move counts cannot be negative.</source>
        <translation>Zeiten und Zugzahlen können nicht negativ sein.</translation>
    </message>
    <message>
        <source>An hourglass cannot be combined with other sessions.</source>
        <translation>Eine Sanduhr lässt sich nicht mit anderen Perioden verbinden.</translation>
    </message>
    <message>
        <source>A time control has at most %1 sessions.</source>
        <translation>Eine Zeitkontrolle hat höchstens %1 Perioden.</translation>
    </message>
    <message>
        <source>A session has at most %1 moves.</source>
        <translation>Eine Periode hat höchstens %1 Züge.</translation>
    </message>
    <message>
        <source>A session needs at least one move.</source>
        <translation>Eine Periode braucht mindestens einen Zug.</translation>
    </message>
    <message>
        <source>Only the last session can be for the rest of the game.</source>
        <translation>Nur die letzte Periode kann für den Rest der Partie gelten.</translation>
    </message>
    <message>
        <source>A session needs at least one second.</source>
        <translation>Eine Periode braucht mindestens eine Sekunde.</translation>
    </message>
    <message>
        <source>A session lasts at most %1 hours.</source>
        <translation>Eine Periode dauert höchstens %1 Stunden.</translation>
    </message>
    <message>
        <source>The increment is at most %1 seconds per move.</source>
        <translation>Der Zeitzuschlag beträgt höchstens %1 Sekunden pro Zug.</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 Min. %2 s</translation>
    </message>
    <message>
        <source>No time control</source>
        <translation>Keine Zeitkontrolle</translation>
    </message>
    <message>
        <source>Unknown time control</source>
        <translation>Unbekannte Zeitkontrolle</translation>
    </message>
    <message>
        <source>Hourglass, %1 each</source>
        <translation>Sanduhr, je %1</translation>
    </message>
    <message>
        <source>1 move in %1</source>
        <translation>1 Zug in %1</translation>
    </message>
    <message>
        <source>%1 moves in %2</source>
        <translation>%1 Züge in %2</translation>
    </message>
    <message>
        <source>%1 (+%2 s per move)</source>
        <translation>%1 (+%2 s pro Zug)</translation>
    </message>
    <message>
        <source>%1, then %2</source>
        <translation>%1, dann %2</translation>
    </message>
    <message>
        <source>%1, repeating</source>
        <translation>%1, wiederholt</translation>
    </message>
    <message>
        <source>%1, +%2 s per move</source>
        <translation>%1, +%2 s pro Zug</translation>
    </message>
</context>
</TS>
