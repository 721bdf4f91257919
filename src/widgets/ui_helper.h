#pragma once

#include "base/singleton.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPixmap>

#include <functional>

class QLabel;
class QWidget;

/// The icon font, and the small services that all native windows share. For the GUI thread.
class KVNUIHelper : public KVNS::Singleton<KVNUIHelper> {
public:
    enum TaskbarSide { TaskbarLeft = 1, TaskbarTop, TaskbarRight, TaskbarBottom, TaskbarNone };

    /// Until this has run, every glyph name is unknown.
    void loadIconFont();
    /// The glyph on a transparent square, clipped to the corner radius. An unknown name leaves the square empty.
    QPixmap iconPixmap(const QString& name, const QColor& color, int size, int radius = 0) const;
    /// Shows the glyph as text, as large as the label is now. An unknown name changes nothing.
    void setIconLabel(QLabel* label, const QString& name, const QColor& color) const;

    static constexpr QColor kShadowColor{0, 0, 0, 46};

    static void setShadowEffect(QWidget* widget, int blurRadius, const QColor& color = kShadowColor);
    /// Shows, raises and activates the window. One that was maximised comes back maximised.
    static void bringToFront(QWidget* window);
    /// Runs the work once the window's first frame is on its way to the screen, and not at all if the window goes
    /// first.
    static void afterFirstPaint(QWidget* window, std::function<void()> work);
    /// Shows or hides a spinner over the middle of the widget.
    static void showLoading(QWidget* parent, bool show, int offsetY = 0);

    /// Hands an absolute path or a URL to the desktop.
    static void shellOpen(const QString& pathOrUrl);
    static void openLocalPath(const QString& path);

    /// What dialogs multiply their fixed sizes by. Qt does the scaling itself.
    static constexpr double scaleFactor() { return 1.0; }
    /// On the screen under the cursor.
    static TaskbarSide taskbarPosition();
    static TaskbarSide taskbarSideOf(const QRect& screen, const QRect& available);
    static void moveToCursorScreenCenter(QWidget* window);
    /// Tells whether the window is on the primary screen.
    static bool moveToPrimaryScreenCenter(QWidget* window);
    static bool isLeftButtonDown();

private:
    void loadGlyphIndex();
    QFont iconFont(int pixelSize) const;

    QMap<QString, QString> glyphs_;
    QFont iconFont_;
};
