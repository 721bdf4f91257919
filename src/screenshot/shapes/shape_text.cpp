#include "screenshot/shapes/shape_text.h"

#include "base/log.h"
#include "screenshot/edit_bar/screenshot_edit_view.h"
#include "screenshot/shapes/custom_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

namespace {

/// By ColorPickerType.
constexpr int kFontPixelSizes[] = {14, 22, 30};

// The selector keeps the look from the box's context menu.
constexpr char kBorderedStyle[] = "QTextEdit{background-color:transparent;border: 1px solid red; color:%1;}";
constexpr char kPlainStyle[] = "QTextEdit{background-color:transparent;border: none; color:%1;}";

} // namespace

ShapeText::ShapeText(const QColor& color, double penSize, QWidget* canvas)
    : BaseShape(KindText, color, penSize, canvas), m_edit(new CustomTextEdit(this)) {
    addWidget(m_edit);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_edit, &CustomTextEdit::sigDblClick, this, &ShapeText::resumeEdit);
}

int ShapeText::fontPixelSize(double penSize) {
    return kFontPixelSizes[ScreenshotEditView::sizeIndexOf(penSize)];
}

void ShapeText::startEdit(const QPoint& position) {
    refreshImage();
    const QFontMetrics metrics = m_edit->fontMetrics();
    const int kerning = std::min(0, metrics.horizontalAdvance("FO") - metrics.horizontalAdvance("Fo"));
    setGeometry({position + QPoint(kerning, 0), m_edit->size()});
}

void ShapeText::refreshImage() {
    m_edit->setStyleSheet(QString(bordered_ ? kBorderedStyle : kPlainStyle).arg(color().name()));
    QFont font;
    font.setPixelSize(fontPixelSize(penSize()));
    m_edit->setFont(font);
    m_edit->onTextChange();
}

void ShapeText::setBordered(bool bordered) {
    if (std::exchange(bordered_, bordered) != bordered)
        refreshImage();
}

void ShapeText::resumeEdit() {
    LOG_TRACE("ShapeText MouseButtonDblClick");
    m_edit->setReadOnly(false);
    m_edit->setFocus();
    setBordered(true);

    QTextCursor cursor = m_edit->textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    cursor.setPosition(cursor.selectionEnd());
    m_edit->setTextCursor(cursor);
}

void ShapeText::textEditComplete() {
    LOG_TRACE("textEditComplete");
    if (m_edit->document()->isEmpty()) {
        emit sigBaseNeedDelete();
        return;
    }
    // A selection would stay highlighted.
    m_edit->moveCursor(QTextCursor::Start);
    m_edit->setReadOnly(true);
    setBordered(false);
}

bool ShapeText::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut:
        // The box's own context menu only borrows the focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            textEditComplete();
        break;
    case QEvent::Resize:
        resize(m_edit->size());
        break;
    case QEvent::MouseButtonPress:
        LOG_TRACE("ShapeText MouseButtonPress");
        setBordered(true);
        break;
    default:
        break;
    }
    return false;
}

void ShapeText::keyReleaseEvent(QKeyEvent* event) {
    // While the user types, Backspace and Delete belong to the text.
    if (m_edit->isReadOnly() || !m_edit->hasFocus())
        BaseShape::keyReleaseEvent(event);
}

void ShapeText::drawShape(QPainter& painter, bool forExport) const {
    if (!forExport)
        return;
    // The box's own layout puts every glyph where the user saw it.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color());
    painter.save();
    painter.translate(pos());
    m_edit->document()->documentLayout()->draw(&painter, context);
    painter.restore();
}
