#include "forms/Graphics.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "forms/IconImage.h"

#include "runtime/Exception.h"

QColor TColor::Resolve(const QPalette& palette) const {
    switch (kind) {
        case Kind::BtnFace:
            return palette.color(QPalette::Button);
        case Kind::WindowText:
            return palette.color(QPalette::WindowText);
        case Kind::Rgb:
            break;
    }
    return QColor(r, g, b);
}

#ifndef FORMS_LIBERATION_DIR
#define FORMS_LIBERATION_DIR "/usr/share/fonts/truetype/liberation2"
#endif

void FixLook() {
    static bool done = false;
    if (done || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    done = true;
    for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
        QFontDatabase::addApplicationFont(QStringLiteral(FORMS_LIBERATION_DIR "/LiberationSans-") +
                                          QLatin1String(face) + QStringLiteral(".ttf"));
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
}

QFont ToQFont(const TFont& font) {
    FixLook();
    QFont f(QString::fromStdString(font.Name));
    // A negative height is the character height in pixels; a positive one would be the cell
    // height, which the forms never use.
    f.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    f.setBold((font.Style & fsBold) != 0);
    f.setItalic((font.Style & fsItalic) != 0);
    // Light (vertical) hinting keeps the design advances, as Debian's own fontconfig set-up asks;
    // a set-up without a hinting rule would otherwise get full hinting, whose rounded advances
    // break captions at other places.
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

namespace {
double RelativeLuminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ResolveTextColor(TColor text, TColor background, const QPalette& palette) {
    const QColor c = text.Resolve(palette);
    if (text.kind == TColor::Kind::Rgb) return c;
    const QColor fill = background.Resolve(palette);
    if (ContrastRatio(c, fill) >= kMinimumTextContrast) return c;
    const QColor black(0, 0, 0), white(255, 255, 255);
    return ContrastRatio(white, fill) > ContrastRatio(black, fill) ? white : black;
}

// System colours are read from the application's palette: the widget's own already holds the
// text colour an earlier call chose.
void ApplyTextColor(QWidget& widget, TColor text, TColor background) {
    const QColor c = ResolveTextColor(text, background, QApplication::palette());
    QPalette p = widget.palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    widget.setPalette(p);
}

void ApplyFont(QWidget& widget, const TFont& font, TColor background) {
    widget.setFont(ToQFont(font));
    ApplyTextColor(widget, font.Color, background);
}

void ApplyColor(QWidget& widget, TColor color) {
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, color.Resolve(p));
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
}

TBitmap TBitmap::FromFile(const std::string& path) {
    TBitmap bitmap;
    if (!bitmap.image_.load(QString::fromStdString(path), "BMP"))
        throw EInvalidOperation("Bitmap image is not valid");
    return bitmap;
}

TIcon TIcon::FromFile(const std::string& path) {
    // Every window carries the same icon: it is decoded once.
    static std::map<std::string, QImage> decoded;
    auto it = decoded.find(path);
    if (it == decoded.end()) {
        QFile file(QString::fromStdString(path));
        QImage image;
        if (file.open(QIODevice::ReadOnly)) image = DecodeIconImage(file.readAll());
        if (image.isNull() && !image.load(QString::fromStdString(path), "ICO"))
            throw EInvalidOperation("Icon image is not valid");
        it = decoded.emplace(path, std::move(image)).first;
    }
    TIcon icon;
    icon.icon_ = QIcon(QPixmap::fromImage(it->second));
    return icon;
}
