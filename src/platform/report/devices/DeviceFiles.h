#pragma once

#include "platform/system/PrivateSaveFile.h"

#include <QString>

#include <memory>

// Where the file devices start: the folder that is to hold the file, and the save file written under a
// temporary name until it is committed. Each throws DeviceError naming the file and the reason.
namespace kodal::report {

// The folder that is to hold `path` exists and is a folder; the error names `named` (the first page file of
// a device that writes one file per page), or `path`.
void checkTargetFolder(const QString &path, const QString &named = {});

// The save file for `path` (a temporary file put in place when committed, readable by its owner only), open
// for writing, after checking its folder.
std::unique_ptr<system::PrivateSaveFile> openSaveFile(const QString &path);

} // namespace kodal::report
