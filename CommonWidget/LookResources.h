#pragma once

#include <QString>

// The look that every window shares: fonts, the application style sheet
// (every ":/resource/qss" sheet, concatenated) and the default game cover.
namespace kelto::widgets {

// Family name -> the installed families that stand in for it (the same
// design as the system ships it, fonts-noto-cjk), instead of font files.
inline constexpr char kFontSubstitutesResource[] = ":/resource/font/substitutes.json";
inline constexpr char kDefaultCoverResource[] =
    "://resource/image/HomePage/GameWidget/default_game_cover_2x.png";
inline constexpr char kDefaultCoverFileName[] = "DefaultGameCover.png";

void loadFonts(); // also installs the family substitutes
void loadStyleSheets();
QString readStyleSheet(const QString &path); // empty when it cannot be read
QString concatenatedStyleSheets();            // what loadStyleSheets installs

// Saves a resource picture to target once; true when the target exists afterwards.
bool saveResourceImage(const QString &resourcePath, const QString &targetPath);

} // namespace kelto::widgets
