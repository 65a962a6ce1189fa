<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QZEBffOTFNodeDict</name>
    <message>
        <source>Katakana</source>
        <translation>Katakana (de)</translation>
    </message>
    <message>
        <source>Font Header Table.</source>
        <translation>Font-Kopftabelle.</translation>
    </message>
    <message>
        <source>unknown language</source>
        <translation>unbekannte Sprache</translation>
    </message>
    <message>
        <source>font-specific name</source>
        <translation>fontspezifischer Name</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Reserviert</translation>
    </message>
    <message>
        <source>Font Family name</source>
        <translation>Familienname</translation>
    </message>
</context>
</TS>
