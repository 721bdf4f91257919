#pragma once

// The looks that the native windows share: colours, fonts, and the style sheets of cards and buttons.

#include <QString>

namespace ui {

namespace color {

inline constexpr char kWhite[] = "#FFFFFF";
inline constexpr char kAccent[] = "#644FFF";
inline constexpr char kSuccess[] = "#27C777";
inline constexpr char kError[] = "#FF3922";

// Dialogs and forms.
inline constexpr char kText[] = "#262A30";
inline constexpr char kSecondaryText[] = "#5C626B";
inline constexpr char kDisabledText[] = "#959BA3";
inline constexpr char kBorder[] = "#CBCFD6";

// The title bar and its pop-ups.
inline constexpr char kBarText[] = "#3D3D5C";
inline constexpr char kHeading[] = "#111827";
inline constexpr char kBody[] = "#374151";
inline constexpr char kMuted[] = "#6B7280";
inline constexpr char kHint[] = "#9CA3AF";
inline constexpr char kOutline[] = "#D1D5DB";
inline constexpr char kSeparator[] = "#ECECF2";
inline constexpr char kCardEdge[] = "#E8E8F0";
/// Behind white text that floats over a window.
inline constexpr char kOverlay[] = "rgba(0,0,0,0.7)";

} // namespace color

/// The product's logo: the windows' icon, and the picture where a window says whose it is.
inline constexpr char kLogo[] = ":/resource/images/logo.svg";

inline constexpr int kMedium = 500;
inline constexpr int kSemiBold = 600;
inline constexpr int kBold = 700;

/// How a text looks. The size is in pixels, the weight as in CSS.
struct TextStyle {
    int size = 14;
    QString color = color::kText;
    int weight = 400;

    /// As declarations for a style sheet rule.
    QString css() const;
};

/// Sets the application's font, and lets the fonts that style sheets name fall back to an installed Chinese one.
void applyApplicationFont();

/// A rounded background for the widget of that name, and not for its children.
QString cardStyle(const QString& objectName, const QString& background, int radius, const QString& border = "none");
/// The filled button that confirms a dialog.
QString primaryButtonStyle();
/// The outlined button beside it.
QString secondaryButtonStyle();
/// A button that is only its text.
QString linkButtonStyle(const TextStyle& text, const QString& hoverColor, int padding = 0);
/// A button that is only its icon.
QString iconButtonStyle();
/// A white text field whose outline takes the accent colour with the focus.
QString inputStyle();
/// A thin vertical scroll bar without arrows.
QString scrollBarStyle(int minimumHandleHeight);

} // namespace ui
