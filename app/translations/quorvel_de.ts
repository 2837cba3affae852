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
    <name>Board2D</name>
    <message>
        <source>Stalemate. The game is drawn.</source>
        <translation>Patt. Die Partie endet remis.</translation>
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
        <source>The engine gave no move although it has legal moves.</source>
        <translation>Die Engine hat keinen Zug gespielt, obwohl sie legale Züge hat.</translation>
    </message>
    <message>
        <source>The engine played an illegal move: %1.</source>
        <translation>Die Engine hat einen regelwidrigen Zug gespielt: %1.</translation>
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
        <source>it printed a line longer than %1 characters</source>
        <translation>sie hat eine Zeile mit mehr als %1 Zeichen ausgegeben</translation>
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
        <source>Player 2</source>
        <translation>Spieler 2</translation>
    </message>
    <message>
        <source>Player 1</source>
        <translation>Spieler 1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>New game against computer</source>
        <translation>Neues Spiel gegen den Computer</translation>
    </message>
    <message>
        <source>New game against human</source>
        <translation>Neues Spiel gegen einen Menschen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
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
        <source>Game</source>
        <translation>Partie</translation>
    </message>
    <message>
        <source>Move now</source>
        <translation>Sofort ziehen</translation>
    </message>
    <message>
        <source>The game is stopped. Start a new game from the File menu.</source>
        <translation>Die Partie ist angehalten. Eine neue Partie lässt sich im Menü „Datei“ beginnen.</translation>
    </message>
    <message>
        <source>%1 (failed)</source>
        <translation>%1 (ausgefallen)</translation>
    </message>
    <message>
        <source>Take back move</source>
        <translation>Zug zurücknehmen</translation>
    </message>
    <message>
        <source>Resign</source>
        <translation>Aufgeben</translation>
    </message>
    <message>
        <source>Flip board</source>
        <translation>Brett drehen</translation>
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
</TS>
