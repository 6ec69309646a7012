<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>webshell</name>
    <message>
        <source>private window: nothing is kept</source>
        <translation>privates Fenster: nichts wird behalten</translation>
    </message>
</context>
<context>
    <name>webshell::BrowserWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Location...</source>
        <translation>Adresse ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>A&amp;nsicht</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>S&amp;tatusleiste</translation>
    </message>
    <message>
        <source>&amp;Full Screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>Ab&amp;brechen</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>Use This Page as &amp;Home Page</source>
        <translation>&amp;Diese Seite als Startseite verwenden</translation>
    </message>
    <message>
        <source>Use the &amp;Default Home Page</source>
        <translation>Standard-Startseite ver&amp;wenden</translation>
    </message>
    <message>
        <source>F&amp;avorites</source>
        <translation>F&amp;avoriten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Reading Guide</source>
        <translation>&amp;Leseanleitung</translation>
    </message>
    <message>
        <source>&amp;About webshell</source>
        <translation>&amp;Über webshell</translation>
    </message>
    <message>
        <source>About webshell</source>
        <translation>Über webshell</translation>
    </message>
    <message>
        <source>webshell, the browser JORV steers. Favourites, the home page, logins and the cache are kept per user.</source>
        <translation>webshell, der Browser, den JORV steuert. Favoriten, Startseite, Anmeldungen und Zwischenspeicher werden für jeden Benutzer aufbewahrt.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Opening page %1...</source>
        <translation>Seite %1 wird geöffnet...</translation>
    </message>
    <message>
        <source>Opening page %1... %2%</source>
        <translation>Seite %1 wird geöffnet... %2%</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>%1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>&amp;Add to Favorites...</source>
        <translation>Zu Favoriten &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Organize Favorites...</source>
        <translation>Favoriten &amp;verwalten...</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>webshell::FavoritesDialog</name>
    <message>
        <source>Organize Favorites</source>
        <translation>Favoriten verwalten</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
</context>
</TS>
