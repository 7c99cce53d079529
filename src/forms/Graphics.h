#pragma once
// Colours, fonts and pictures of the form layer.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <cstdint>
#include <string>

class QPalette;
class QWidget;

// A colour: either fixed red/green/blue or one of the system colours, which follow the palette.
struct TColor {
    enum class Kind : std::uint8_t { Rgb, BtnFace, WindowText };
    Kind kind = Kind::Rgb;
    std::uint8_t r = 0, g = 0, b = 0;

    // The concrete colour; system colours are taken from `palette`.
    QColor Resolve(const QPalette& palette) const;
    friend bool operator==(const TColor&, const TColor&) = default;
};

// The face colour of buttons (the palette's Button role): the usual fill of forms.
inline constexpr TColor clBtnFace{TColor::Kind::BtnFace};
// The colour of text in windows (the palette's WindowText role).
inline constexpr TColor clWindowText{TColor::Kind::WindowText};
inline constexpr TColor clSkyBlue{TColor::Kind::Rgb, 166, 202, 240};
inline constexpr TColor clBlack{TColor::Kind::Rgb, 0, 0, 0};

enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1 };
using TFontStyles = unsigned;  // an or of TFontStyle values; 0 is regular

// Height is negative: minus the character height in pixels (-11 is 11 px, 8 point at 96 dpi).
// Only the default character set exists, so there is no Charset.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
};

// Makes the forms look the same on every desktop, so that a caption that fits on one install fits
// on all (the authors' tool predicts the fit from Liberation Sans Bold under the Fusion style):
// the Liberation Sans faces are loaded from the files of the fonts-liberation2 package by path,
// whatever the fontconfig set-up shows or hides, and the widget style is Fusion whatever
// QT_STYLE_OVERRIDE or the platform theme asks. Without those files the fonts come from
// fontconfig. Needs the Qt application; runs once, later calls do nothing.
void FixLook();

// The Qt font for `font`. "MS Sans Serif" does not exist here; it is substituted by Liberation
// Sans, else DejaVu Sans, which both have Cyrillic letters.
QFont ToQFont(const TFont& font);

// The contrast of two colours by their relative luminance (sRGB): 1 for equal colours, 21 for
// black on white.
double ContrastRatio(const QColor& a, const QColor& b);
// Text below this contrast with its background does not read (the usual accessibility threshold).
inline constexpr double kMinimumTextContrast = 4.5;

// The colour of text `text` drawn on `background`, system colours taken from `palette`. A system
// text colour is kept only while it reads on the fill it is drawn on; otherwise the text is black
// or white, whichever reads better there (black on a tie). A dark desktop palette would else put
// near-white text on sky blue, and a palette with a dark window and light buttons would put light
// window text on light button faces. Fixed text colours are taken as they are.
QColor ResolveTextColor(TColor text, TColor background, const QPalette& palette);

// Gives `widget` the font, and the font's colour (by ResolveTextColor on `background`) to its
// plain, edit and button text. A form and a control set their fonts alike; children that have no
// font of their own follow.
void ApplyFont(QWidget& widget, const TFont& font, TColor background);
// Gives the plain, edit and button text of `widget` the colour `text` takes on `background`.
void ApplyTextColor(QWidget& widget, TColor text, TColor background);
// Fills the background of `widget` with `color`.
void ApplyColor(QWidget& widget, TColor color);

// A picture loaded from a BMP file or a Qt resource (":/name.bmp"). Loading a file that is not a
// readable bitmap raises EInvalidOperation "Bitmap image is not valid".
class TBitmap {
public:
    TBitmap() = default;
    static TBitmap FromFile(const std::string& path);
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

// A window icon from an .ico file or resource; an unreadable one raises EInvalidOperation
// "Icon image is not valid".
class TIcon {
public:
    TIcon() = default;
    static TIcon FromFile(const std::string& path);
    const QIcon& Icon() const { return icon_; }

private:
    QIcon icon_;
};
