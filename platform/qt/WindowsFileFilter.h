#pragma once
#include <QString>
#include <string>

/// The Qt name filter of the first entry of a Windows file filter "Label(*.a;*.b)|*.a;*.b||":
/// "Label (*.a *.b)". Qt separates patterns by spaces; a semicolon would be part of one pattern
/// that matches no file.
QString QtNameFilter(const std::string& windowsFilter);
