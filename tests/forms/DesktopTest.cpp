// Forms on real desktops: text that reads on its fill under any palette, fixed size against
// maximised and fullscreen states, what assistive technology is offered.

#include <QAccessible>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

#include "forms/Forms.h"
#include "forms/Platform.h"
#include "forms/WindowHints.h"

namespace {

// Starts from the application's current palette and replaces two roles. Button becomes light (239)
// only when the text is exactly black; for every other text colour, dark greys included, it is the
// dark (49, 54, 59). Rows with a fixed fill do not depend on that choice, rows with clBtnFace do.
QPalette PaletteWithText(QColor text) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Button, text == Qt::black ? QColor(239, 239, 239) : QColor(49, 54, 59));
    return p;
}

const QColor kNearWhite(239, 240, 241);  // the text colour of a common dark palette

// Sets the application palette for one test and puts the old one back.
class PaletteScope {
public:
    // The old palette is copied in the initialiser list, before the body replaces it. Declare the
    // scope before the widgets under test: they are then built under the new palette and destroyed
    // before the old one returns.
    explicit PaletteScope(const QPalette& p) : old_(QApplication::palette()) {
        QApplication::setPalette(p);
    }
    // Runs as well when a failing QCOMPARE returns early from the test, so one failure does not
    // carry its palette into the next test.
    ~PaletteScope() { QApplication::setPalette(old_); }

private:
    QPalette old_;
};

// Asks the accessibility interface of the container for its children, in index order. A container
// without an interface gives an empty list. The optional list receives the object behind each
// child; it is appended to, not cleared first.
QStringList AccessibleChildNames(QObject* container, QList<QObject*>* objects = nullptr) {
    QStringList names;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(container);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        names << child->text(QAccessible::Name);
        if (objects) objects->push_back(child->object());
        // Looking a child up must give back the index it was fetched with. A mismatch adds an
        // extra entry, which upsets a caller that compares the names or their number.
        if (iface->indexOfChild(child) != i) names << "<index mismatch>";
    }
    return names;
}

}  // namespace

// Lets a TColor travel through QVariant, which is how addColumn and QFETCH pass values between the
// _data slot and the test. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TColor)

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio() {
        // The order of the two colours does not matter: the lighter one counts as the numerator
        // either way. With relative luminance 1 for white and 0 for black this is (1 + 0.05) / (0
        // + 0.05) = 21, the upper end of the scale.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(Qt::white, Qt::black), 21.0);
        // A colour on itself gives 1, the lower end of the scale.
        QCOMPARE(ContrastRatio(QColor(166, 202, 240), QColor(166, 202, 240)), 1.0);
        // Near-white on sky blue, black on sky blue.
        QCOMPARE(qRound(ContrastRatio(kNearWhite, QColor(166, 202, 240)) * 100), 149);
        // Scaling before rounding sets the precision of the check: 123 accepts ratios from about
        // 12.25 to 12.35, where the line above works to two decimals.
        QCOMPARE(qRound(ContrastRatio(Qt::black, QColor(166, 202, 240)) * 10), 123);
    }

    // A colour taken from the palette is kept while it reaches 4.5 : 1 on the fill; below that it
    // gives way to black or white, whichever reads on that fill. A fixed colour is left alone.
    void textColourOnItsFill_data() {
        QTest::addColumn<QColor>("paletteText");
        QTest::addColumn<TColor>("text");
        QTest::addColumn<TColor>("fill");
        QTest::addColumn<QColor>("expected");
        // Serves as the text in one row and as the fill in two others.
        const TColor white{TColor::Kind::Rgb, 255, 255, 255};
        QTest::newRow("light palette on sky blue: the palette's text")
            << QColor(Qt::black) << clWindowText << clSkyBlue << QColor(Qt::black);
        // Near-white reaches only 1.49 : 1 on sky blue, black reaches 12.3 : 1.
        QTest::newRow("dark palette on sky blue: black")
            << kNearWhite << clWindowText << clSkyBlue << QColor(Qt::black);
        // The fill here is the dark Button colour from PaletteWithText, on which near-white has
        // about 10.7 : 1, so nothing needs replacing.
        QTest::newRow("dark palette on the palette's own fill: the palette's text")
            << kNearWhite << clWindowText << clBtnFace << kNearWhite;
        // White has about 1.7 : 1 on sky blue, less than the limit, yet it stays because its kind
        // is Rgb and not a palette colour.
        QTest::newRow("fixed text colour is kept even where it does not read")
            << kNearWhite << white << clSkyBlue << QColor(Qt::white);
        // Grey 90 on grey 20 has about 2.7 : 1. White would give about 18, black little more than
        // 1, so the replacement has to be white: a resolver that fell back on black every time
        // would fail here.
        QTest::newRow("palette text not reading on a dark fixed fill: white")
            << QColor(90, 90, 90) << clWindowText << TColor{TColor::Kind::Rgb, 20, 20, 20}
            << QColor(Qt::white);
        // 4.5 : 1 on white lies between these two greys (4.54 and 4.48).
        QTest::newRow("grey just reading on white: kept")
            << QColor(118, 118, 118) << clWindowText << white << QColor(118, 118, 118);
        QTest::newRow("grey just not reading on white: black")
            << QColor(119, 119, 119) << clWindowText << white << QColor(Qt::black);
    }
    void textColourOnItsFill() {
        QFETCH(QColor, paletteText);
        QFETCH(TColor, text);
        QFETCH(TColor, fill);
        QFETCH(QColor, expected);
        // The palette goes in as an argument, so this test needs neither a widget nor a change to
        // the application's palette.
        QCOMPARE(ResolveTextColor(text, fill, PaletteWithText(paletteText)), expected);
    }

    // A palette may pair a dark window with light button faces: window text then sits light on
    // the light face that buttons and the forms' own fill (clBtnFace) draw.
    void textOnThePaletteFill_data() {
        QTest::addColumn<QColor>("windowText");
        QTest::addColumn<QColor>("button");
        QTest::addColumn<QColor>("expected");
        // The two greys are about 1.1 : 1 apart, which is as good as invisible.
        QTest::newRow("light text on light faces: black")
            << QColor(235, 235, 235) << QColor(225, 225, 225) << QColor(Qt::black);
        // The mirror case, also about 1.1 : 1, where black would not help either.
        QTest::newRow("dark text on dark faces: white")
            << QColor(40, 40, 40) << QColor(30, 30, 30) << QColor(Qt::white);
        // About 11 : 1, so the palette's own grey stays and is not sharpened to black.
        QTest::newRow("dark text on light faces: kept")
            << QColor(40, 40, 40) << QColor(225, 225, 225) << QColor(40, 40, 40);
    }
    void textOnThePaletteFill() {
        QFETCH(QColor, windowText);
        QFETCH(QColor, button);
        QFETCH(QColor, expected);
        QPalette p = QApplication::palette();
        // The window colour is dark in every row, so it differs from the fill wherever the faces
        // are light. In the first row the text 235 would read well on 30 and be kept; black comes
        // out only if the contrast is measured against Button.
        p.setColor(QPalette::Window, QColor(30, 30, 30));
        p.setColor(QPalette::WindowText, windowText);
        p.setColor(QPalette::Button, button);
        // The rule by itself first, then the same expectation through real controls below.
        QCOMPARE(ResolveTextColor(clWindowText, clBtnFace, p), expected);
        // From here on the controls take their colours from the application palette, so it has to
        // be in place before the form is built.
        PaletteScope scope(p);
        TForm form;
        form.SetColor(clBtnFace);
        form.SetFont(TFont{});
        auto* label = new TLabel(&form);
        label->SetCaption("label");
        auto* button1 = new TButton(&form);
        // This button names clWindowText in a font of its own; both ways of getting a font must
        // end in the same text colour.
        button1->SetFont(TFont{"MS Sans Serif", -11, fsBold, clWindowText});
        auto* button2 = new TButton(&form);  // the form's font
        QCOMPARE(label->palette().color(QPalette::WindowText), expected);
        QCOMPARE(button1->palette().color(QPalette::ButtonText), expected);
        QCOMPARE(button2->palette().color(QPalette::ButtonText), expected);
        // Measures against the colour the form really paints with. A form filled from the dark
        // Window role would pass the three comparisons above and still fail here in the first row.
        QVERIFY(ContrastRatio(label->palette().color(QPalette::WindowText),
                              form.palette().color(QPalette::Window)) >= kMinimumTextContrast);
    }

    // The rule where the controls meet it, whichever of font and fill is set first; controls on
    // the form's own fill keep following the palette.
    void controlsUnderADarkPalette() {
        // A near-white text makes PaletteWithText choose the dark Button colour, so form and
        // buttons are dark while the memos get a light fill.
        PaletteScope dark(PaletteWithText(kNearWhite));
        TForm form;
        form.SetColor(clBtnFace);
        form.SetFont(TFont{});
        // The two memos get the same two calls in opposite order.
        auto* colourFirst = new TMemo(&form);
        colourFirst->SetColor(clSkyBlue);
        colourFirst->SetFont(TFont{"MS Sans Serif", -13, fsBold, clWindowText});
        auto* fontFirst = new TMemo(&form);
        // At this moment the memo has no sky blue fill yet. The text colour therefore has to be
        // worked out again when the fill changes; settling it once in SetFont would leave
        // near-white here.
        fontFirst->SetFont(TFont{"MS Sans Serif", -13, fsBold, clWindowText});
        fontFirst->SetColor(clSkyBlue);
        auto* label = new TLabel(&form);
        label->SetCaption("label");
        auto* button = new TButton(&form);
        button->SetFont(TFont{"MS Sans Serif", -11, fsBold, clWindowText});
        for (TMemo* memo : {colourFirst, fontFirst}) {
            QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
            QCOMPARE(memo->palette().color(QPalette::Base), QColor(166, 202, 240));
        }
        // On the form's own dark fill near-white reads well, so the switch to black must stay
        // limited to the memos.
        QCOMPARE(label->palette().color(QPalette::WindowText), kNearWhite);
        QCOMPARE(button->palette().color(QPalette::ButtonText), kNearWhite);
        // The form's Window role carries the palette's Button colour, because clBtnFace was set.
        QCOMPARE(form.palette().color(QPalette::Window), QColor(49, 54, 59));
    }

    void fixedSizeRefusesMaximisedAndFullscreen_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("fullscreen") << int(Qt::WindowFullScreen);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("both") << int(Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    // Each border style gets a fresh form, so nothing left from the first refusal can influence
    // the second.
    void fixedSizeRefusesMaximisedAndFullscreen() {
        QFETCH(int, state);
        for (TFormBorderStyle style : {bsSingle, bsDialog}) {
            TForm form;
            form.SetBorderStyle(style);
            form.SetClientWidth(300);
            form.SetClientHeight(200);
            form.SetLeft(100);
            form.SetTop(80);
            form.Show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Taken only once the window is exposed, so that it is the place the window really got
            // and not merely the one asked for.
            const QRect before = form.geometry();
            form.setWindowState(Qt::WindowStates(state));
            // The widget and the native window behind it each keep a state, and both must have
            // dropped the request. They are compared at once, without waiting.
            QCOMPARE(form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), 0);
            QCOMPARE(
                form.windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                0);
            // The geometry is polled instead, since a window system may answer a resize later than
            // the call that caused it.
            QTRY_COMPARE(form.geometry(), before);
        }
    }

    // Only a form with a minimise box stays minimised; the others come straight back, as some
    // window managers minimise every window whatever it offers.
    void minimisedOnlyWithAMinimiseBox_data() {
        // The minimise box counts only together with the system menu and a single frame. The
        // second row has biMinimize but no system menu, the fourth has both in a dialog frame, and
        // neither form may stay minimised.
        QTest::addColumn<int>("style");
        QTest::addColumn<unsigned>("icons");
        QTest::addColumn<bool>("staysMinimised");
        QTest::newRow("single frame, system menu, minimise box")
            << int(bsSingle) << unsigned(biSystemMenu | biMinimize) << true;
        QTest::newRow("single frame without system menu")
            << int(bsSingle) << unsigned(biMinimize | biMaximize) << false;
        QTest::newRow("single frame, system menu alone")
            << int(bsSingle) << unsigned(biSystemMenu) << false;
        QTest::newRow("dialog frame")
            << int(bsDialog) << unsigned(biSystemMenu | biMinimize | biMaximize) << false;
    }
    void minimisedOnlyWithAMinimiseBox() {
        QFETCH(int, style);
        QFETCH(unsigned, icons);
        QFETCH(bool, staysMinimised);
        TForm form;
        form.SetBorderStyle(TFormBorderStyle(style));
        form.SetBorderIcons(icons);
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Fullscreen is asked for along with minimised. Even the form that may stay minimised has
        // to lose that bit, which is why the next line compares the whole state and not just one
        // flag.
        form.setWindowState(Qt::WindowMinimized | Qt::WindowFullScreen);
        QCOMPARE(form.windowState(), staysMinimised ? Qt::WindowMinimized : Qt::WindowNoState);
        // Qt counts a minimised window as visible, so this holds for all rows; it rules out that
        // the form refuses by hiding itself.
        QVERIFY(form.isVisible());
    }

    // A window manager that stretches a fixed-size form (a single-axis maximise, which Qt reports
    // as no state) gets the form back at its size.
    void stretchedBackToItsSize() {
        TForm form;
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The stretch is made on the QWindow underneath, as a window manager would do it.
        // QWidget::resize keeps within the widget's minimum and maximum size and might not stretch
        // anything.
        form.windowHandle()->resize(300, 700);
        // The way back may take a few events, hence the polling.
        QTRY_COMPARE(form.size(), QSize(300, 200));
    }

    // A memo takes its accessible name from the nearest label above it in the same container, and
    // otherwise from the form's caption. Three labels compete for one memo here, and the right one
    // is created last, so creation order cannot produce the expected name by chance.
    void accessibleNamesAndHiddenControls() {
        TForm form;
        form.SetCaption("Caption of the form");
        auto* other = new TLabel(&form);  // beside the box, not above it
        other->SetBounds(400, 8, 100, 13);
        other->SetCaption("Beside");
        // Shares its left edge with the memo and lies above it too, but ends at 13, 19 pixels
        // away.
        auto* far = new TLabel(&form);
        far->SetBounds(8, 0, 100, 13);
        far->SetCaption("Further up");
        // Ends at 16 + 13 = 29, 3 pixels above the memo's top at 32, so this one is nearest.
        auto* label = new TLabel(&form);
        label->SetBounds(8, 16, 100, 13);
        label->SetCaption("Question:");
        auto* question = new TMemo(&form);
        question->SetBounds(8, 32, 300, 100);
        auto* hidden = new TMemo(&form);
        hidden->SetBounds(8, 140, 100, 50);
        hidden->SetVisible(false);
        auto* box = new TGroupBox(&form);
        box->SetBounds(8, 200, 300, 60);
        box->SetCaption("Group");
        auto* unlabelled = new TMemo(box);  // no label above it in its own container
        unlabelled->SetBounds(4, 16, 200, 30);
        auto* hiddenButton = new TButton(box);
        hiddenButton->SetCaption("Hidden");
        hiddenButton->SetVisible(false);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(question->accessibleName(), QString("Question:"));
        QCOMPARE(unlabelled->accessibleName(), QString("Caption of the form"));
        QList<QObject*> children;
        // Only the objects are wanted here; the controls can then be recognised by pointer instead
        // of by name.
        AccessibleChildNames(&form, &children);
        QVERIFY(children.contains(question));
        QVERIFY(!children.contains(hidden));
        QCOMPARE(children.size(), 5);  // three labels, the shown memo, the group box
        const QStringList inBox = AccessibleChildNames(box);
        // One entry only: the hidden button is left out, and the memo appears under the name it
        // borrowed from the form.
        QCOMPARE(inBox, QStringList{"Caption of the form"});
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                 QString("Group"));
        // Shown later, a control is offered from then on.
        hidden->SetVisible(true);
        // The five from before plus the memo just shown. An index mismatch would add entries and
        // break this count too.
        QVERIFY(AccessibleChildNames(&form).size() == 6);
    }

    // The no-display line names what each platform plugin said, Wayland's uncategorised critical
    // message included, and falls back on the fatal message's first line.
    void noDisplayReason_data() {
        // Three parallel lists: the entries at one index together describe one message.
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        const QString fatal = "This application failed to start.\nReinstalling may fix this.";
        // The space at the end of the message is trimmed.
        QTest::newRow("X alone") << QList<int>{QtWarningMsg} << QStringList{"qt.qpa.xcb"}
                                 << QStringList{"could not connect to display :9 "}
                                 << "could not connect to display :9";
        // The critical message counts although its category is "default", and the plugin message
        // counts by its category. The third is a warning in "default" and is dropped. What remains
        // is joined with "; " in the order it arrived.
        QTest::newRow("Wayland, then X")
            << QList<int>{QtCriticalMsg, QtWarningMsg, QtWarningMsg}
            << QStringList{"default", "qt.qpa.plugin", "default"}
            << QStringList{"Failed to create wl_display (No such file or directory)",
                           "Could not load the Qt platform plugin \"wayland\"",
                           "QStandardPaths: runtime directory not set"}
            << "Failed to create wl_display (No such file or directory); Could not load the Qt "
               "platform plugin \"wayland\"";
        // With no messages at all, the fatal text is cut at its first line break.
        QTest::newRow("nothing said") << QList<int>{} << QStringList{} << QStringList{}
                                      << "This application failed to start.";
    }
    void noDisplayReason() {
        QFETCH(QList<int>, types);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        std::vector<StartupMessage> messages;
        // The loop runs over the types, so a row must give the other two lists at least as many
        // entries.
        for (qsizetype i = 0; i < types.size(); ++i)
            messages.push_back({QtMsgType(types[i]), categories[i].toStdString(), texts[i]});
        QCOMPARE(NoDisplayReason(messages, "This application failed to start.\nReinstalling."),
                 expected);
    }

    // Qt's own texts (here a text box's context menu) follow the locale once its translation is
    // loaded; the translation must be installed, not only read.
    void qtTextsFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("selectAll");
        QTest::newRow("Russian") << "ru_RU" << QString::fromUtf8("Выделить всё");
        // Without a translation the menu shows Qt's English source text.
        QTest::newRow("C") << "C"
                           << "Select All";
    }
    void qtTextsFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, selectAll);
        // A default-constructed QLocale is a copy of the current default, kept so it can be put
        // back.
        const QLocale old;
        QLocale::setDefault(QLocale(locale));
        // Keep this pointer until the menu has been read: destroying a QTranslator removes it from
        // the application. For the same reason the next row starts without this row's translation.
        const std::unique_ptr<QTranslator> translation = LoadQtTranslation();
        // Put back before any check can leave the function. The menu below is then built under the
        // old locale, so its texts can come only from the installed translator.
        QLocale::setDefault(old);

        QPlainTextEdit edit(QStringLiteral("text"));
        // The caller owns the menu that createStandardContextMenu returns.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        // Menu texts mark their shortcut letter with an ampersand, possibly in the middle of a
        // word, which would defeat the search below.
        for (const QAction* a : menu->actions()) texts << a->text().remove(QLatin1Char('&'));
        QVERIFY2(texts.join('|').contains(selectAll), qPrintable(texts.join('|')));
    }
};

// QTEST_MAIN sets up the QApplication before any slot runs, which palettes, widgets and translator
// need. Each private slot is one test, run once for every row its _data slot supplies.
QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
