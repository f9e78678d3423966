#pragma once

// Pictures compiled into the program as Qt resources (assets/).
namespace Assets {
inline constexpr char Logo[] = ":/assets/logo.png";             // product logo, 263 x 70
inline constexpr char StatusIcon[] = ":/assets/status.png";     // frmStatus' imgRotate, 32 x 32
inline constexpr char Bullet[] = ":/assets/bullet.png";         // side-bar link bullet, 12 x 12
inline constexpr char HandCursor[] = ":/assets/hand.png";       // 32 x 32, hot spot 12, 1
inline constexpr char SponsorBanner[] = ":/assets/sponsor.png"; // Active Menu picMenu(1), 150 x 75
// Active Menu tile icons picMenu(0) and picMenu(2) to picMenu(6), 32 x 32 each.
inline constexpr char TileTakeExam[] = ":/assets/tile-exam.png";
inline constexpr char TileSignUp[] = ":/assets/tile-signup.png";
inline constexpr char TileDownloads[] = ":/assets/tile-downloads.png";
inline constexpr char TileBulletinBoard[] = ":/assets/tile-board.png";
inline constexpr char TileMcts[] = ":/assets/tile-mct.png";
inline constexpr char TileAnalysis[] = ":/assets/tile-analysis.png";
// The program's icon, one file per size drawn: app-icon-<size>.png.
inline constexpr char Folder[] = ":/assets";
inline constexpr char AppIconFiles[] = "app-icon-*.png";
} // namespace Assets
