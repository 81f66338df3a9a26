#pragma once
#include <QString>

// The controller configuration that a program keeps beside it (base + "cfg"), written from
// and read into the configuration the studio holds. False with the reason when the file
// cannot be written or read.
bool SaveControllerSettingsFile(const QString& path, QString* error);
bool LoadControllerSettingsFile(const QString& path, QString* error);
