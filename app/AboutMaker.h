#pragma once

// The maker's contact details, as the About window shows them and its link opens them.
// The link pictures in resources/ show kWebHost; redraw them (tools/draw-pictures.sh) when it
// changes.
namespace AboutMaker {

inline constexpr char kMakerName[] = "Zorvan";
inline constexpr char kCompanyName[] = "Zorvan Devices";
inline constexpr char kWebAddress[] = "https://www.zorvan.example/";
inline constexpr char kWebHost[] = "www.zorvan.example";
inline constexpr char kMail[] = "info@zorvan.example";
inline constexpr char kTelephone[] = "+1 555 0100";

}  // namespace AboutMaker
