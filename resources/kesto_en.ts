<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>KESTOPreferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KestoApplication</name>
    <message>
        <source>All fonts (*.otf *.ttf *.ttc);;OpenType fonts (*.otf);;TrueType fonts (*.ttf);;TrueType font collections (*.ttc);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All fonts (*.otf *.ttf *.ttc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zebwerk character layout file (*.cha)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adobe FDK feature file (*.fea)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter file name to save under</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select file to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Import file canceled by user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Import Zebwerk character layout file &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR] Failed to import Zebwerk character layout file &quot;%1&quot; to selection &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Import Adobe FDK feature file &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR] Hatch Features, %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select file to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Exort file canceled by user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Export Zebwerk character layout file &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR] Failed to export Zebwerk character layout file &quot;%1&quot; from selection &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Export Adobe FDK feature file &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR] Export Features failure : %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFFontDisplay</name>
    <message>
        <source>Font %1 of &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>missing OTF main node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>feature files are not supported yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QZEBApplication</name>
    <message>
        <source>[NOTE] Open log for %1 on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Close log for %1 on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR] Unable to load internal translation file &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QZEBLogView</name>
    <message>
        <source>text file (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no lines of nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1-%2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expression found at line %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expression not found starting from line %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mouse button pressed at line %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QZEBMessenger</name>
    <message>
        <source>Messenger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As Text File ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Log Messages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QZEBffBrowserMainWindow</name>
    <message>
        <source>Read Only Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is read only. Any changes will be discarded on close.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Open file without write permission canceled by user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;dec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;hex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NOTE] Close all canceled by user.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QZEBffNodeDictionary</name>
    <message>
        <source>node is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no further information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QZEBffOTF</name>
    <message>
        <source>[ERROR] Fonts cannot be opened yet: &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
