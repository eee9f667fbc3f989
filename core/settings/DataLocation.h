#pragma once

#include <QString>

// Where the program finds its settings (oska07.ini), which then name the databases' folder.
namespace data_location {

// The folder of the user's own databases and settings when the program runs from a build:
// $XDG_DATA_HOME/Oska07 (~/.local/share/Oska07), outside any folder a build may delete.
QString userDataFolder();

// The folder whose oska07.ini the program reads, ending with '/':
//  - `chosen`, when the person starting the program named one;
//  - the program's own folder when it holds oska07.ini or FBEMB.DLL (a self-contained folder: program,
//    settings and databases together, copied wherever the students start it from);
//  - `systemFolder` for a program installed by the package (/etc/oska07), whatever the user's folders
//    hold;
//  - otherwise the user's data folder.
// Nothing is created: when the chosen folder lacks the file the settings say so.
QString settingsFolder(
    const QString& programFolder, const QString& systemFolder, const QString& userFolder, const QString& chosen = {});

}
