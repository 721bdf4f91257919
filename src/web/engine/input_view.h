#pragma once

#include <QWebEngineView>

namespace engine {

class PagePolicy;
class PageView;

/// The widget inside a PageView: it shows its owner the keys, the focus, drags and the context menu.
class InputView final : public QWebEngineView {
public:
    explicit InputView(PageView& owner);

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    PagePolicy& policy() const;

    PageView& owner_;
};

} // namespace engine
