#include "base/clipboard_data.h"
#include "base/user_paths.h"
#include "os/file_dialogs.h"
#include "tests/support/desktop.h"
#include "tests/web/view/site.h"
#include "web/engine/page_view.h"
#include "web/view/dev_tool_view.h"
#include "web/view/paste_and_drop.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QWebEngineView>
#include <QtTest/QSignalSpy>

namespace {

using test::evaluate;
using testing::ElementsAre;
using MimeType = KVNClipboardData::MimeType;

class Input : public test::Site {
protected:
    static void click(QWidget& view, const QPoint& point, const char* button = "1") {
        ASSERT_EVENTUALLY(view.isActiveWindow());
        const QPoint global = view.mapToGlobal(point);
        test::xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", button});
    }

    /// Opens the page and puts the focus into its text field.
    std::unique_ptr<KVNCefView> openEditor(const QString& url) {
        auto view = open(url);
        evaluate(*view, "window.pastes = 0, document.onpaste = () => ++pastes, onclick = () => window.clicked = true");
        // Input is lost until the first frame has been drawn.
        EXPECT_EVENTUALLY(click(*view, {50, 50}), evaluate(*view, "window.clicked") == "true");
        return view;
    }

    static void paste(KVNCefView& view, QMimeData* content) {
        QGuiApplication::clipboard()->setMimeData(content);
        evaluate(view, "pastes = 0");
        test::xdotool({"key", "ctrl+v"});
        ASSERT_IN_PAGE(view, "pastes");
    }

    static QMimeData* withUrls(const QList<QUrl>& urls) {
        auto* content = new QMimeData;
        content->setUrls(urls);
        return content;
    }

    static std::vector<std::string> announced(bool isDrag) {
        return KVNJSProcessManager::instance()->GetDragOrPasteFilesAndFolders(isDrag);
    }

    static QAction* menuItem(const QString& text) {
        for (QAction* action : QApplication::activePopupWidget()->actions()) {
            if (action->text() == text)
                return action;
        }
        throw std::runtime_error("no such item");
    }

    const QString file = test::writeFile(test::scratchPath("报告 #1.txt"), "text");
};

TEST_F(Input, PastingIntoTheMessagingPageAnnouncesFilesAndPictures) {
    const auto view = openEditor(at(home, "pc-iframe/im"));
    EXPECT_EVENTUALLY(view->testAttribute(Qt::WA_InputMethodEnabled));
    paste(*view, withUrls({QUrl::fromLocalFile(file), QUrl("https://example.com/"), QUrl("/etc")}));
    EXPECT_THAT(announced(false), ElementsAre(file.toStdString(), "/etc"));
    EXPECT_EQ(KVNClipboardData::instance()->content(MimeType::Paste).urls.value(0).toLocalFile(), file);

    auto* picture = new QMimeData;
    picture->setImageData(QImage(30, 20, QImage::Format_Mono));
    picture->setText("caption");
    paste(*view, picture);
    ASSERT_EQ(announced(false).size(), 1);
    EXPECT_EQ(QImage(announced(false)[0].c_str()).size(), QSize(30, 20));
    EXPECT_EQ(QImage::fromData(KVNClipboardData::instance()->content(MimeType::Paste).image).size(), QSize(30, 20));
    EXPECT_EQ(KVNClipboardData::instance()->content(MimeType::Paste).text, "caption");

    QGuiApplication::clipboard()->setMimeData(withUrls({QUrl::fromLocalFile(file)}));
    click(*view, {50, 50}, "3");
    ASSERT_EVENTUALLY(QApplication::activePopupWidget());
    menuItem("Paste")->trigger();
    EXPECT_THAT(announced(false), ElementsAre(file.toStdString()));

    QMimeData broken;
    broken.setImageData(QImage());
    EXPECT_TRUE(keepPastedContent(broken).empty());
}

TEST_F(Input, AForeignPageThatQuotesTheBaseUrlOnlyPastes) {
    const auto view = openEditor(at(foreign, "pc-iframe/im?") + at(home, ""));
    paste(*view, withUrls({QUrl::fromLocalFile(file)}));
    EXPECT_TRUE(announced(false).empty());
}

TEST_F(Input, APageThatClosesWithTheFocusRaisesNoSignalFromItsRemains) {
    const auto view = openEditor(at(home, "pc-iframe/im"));
    const QPointer page = view->findChild<engine::PageView*>();
    ASSERT_EVENTUALLY(page->isAncestorOf(QApplication::focusWidget()));
    // The focus may go as the page closes, as long as its view is still whole.
    bool fromRemains = false;
    QObject::connect(page, &engine::PageView::focusChanged,
                     [&, view = page.data()] { fromRemains |= !qobject_cast<engine::PageView*>(view); });
    view->navigate("javascript:close()");
    ASSERT_EVENTUALLY(!page);
    EXPECT_FALSE(fromRemains);
}

TEST_F(Input, ADroppedFileIsAnnouncedAndDoesNotReplaceThePage) {
    const auto view = open(at(home, "page"));
    const auto enter = [&](const QUrl& url) {
        const std::unique_ptr<QMimeData> content(withUrls({url}));
        QDragEnterEvent event({50, 50}, Qt::CopyAction, content.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view->findChild<QWebEngineView*>(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(enter(QUrl("https://example.com/")));
    EXPECT_TRUE(enter(QUrl::fromLocalFile(file)));
    EXPECT_THAT(announced(true), ElementsAre(file.toStdString()));
    EXPECT_EQ(KVNClipboardData::instance()->content(MimeType::Drop).urls, QList{QUrl::fromLocalFile(file)});

    const QString fileUrl = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    view->load(fileUrl);
    ASSERT_EVENTUALLY(test::logText().contains("local file return!"));
    EXPECT_EQ(evaluate(*view, "location.pathname"), "/page");
    EXPECT_TRUE(opened.isEmpty());
    load(*view, fileUrl);
}

TEST_F(Input, OnceAllowedTheMenuSavesAPicture) {
    const std::string picture = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='300'/>";
    home.route("/cat.svg", Response::text(picture, "image/svg+xml"));
    home.route("/top", page("<img src='/cat.svg' oncontextmenu='window.menus = true'>"));
    QString suggested;
    os::runFileDialog.replace([&](const os::FileDialog& dialog) {
        suggested = dialog.start;
        return QStringList(test::scratchPath("saved.svg"));
    });
    const auto view = openEditor(at(home, "top"));
    click(*view, {50, 50}, "3");
    ASSERT_IN_PAGE(*view, "window.menus");
    drain(*view);
    EXPECT_FALSE(QApplication::activePopupWidget());

    evaluate(*view, R"(KVNJSBridge('system', 'setContextMenu', '', '{"showContextMenu": true}'))");
    ASSERT_EVENTUALLY(QApplication::activePopupWidget() || (click(*view, {50, 50}, "3"), false));
    menuItem("图片另存为")->trigger();
    ASSERT_EVENTUALLY(test::readFile(test::scratchPath("saved.svg")) == picture.c_str());
    EXPECT_EQ(suggested, DirHelper::documentsLocation() + "/cat.svg");
}

TEST_F(Input, DeveloperToolsOpenOnceAndCloseWithTheirPageOrAtExit) {
    const auto windows = [] {
        return std::ranges::count_if(QApplication::topLevelWidgets(),
                                     [](QWidget* widget) { return qobject_cast<KVNCefDevToolView*>(widget); });
    };
    auto view = openEditor(at(home, "pc-iframe/im"));
    const QSignalSpy changes(view.get(), &KVNCefView::sigDevToolOpen);
    const auto press = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(view->findChild<QWebEngineView*>()->focusProxy(), &key);
    };
    press();
    press();
    ASSERT_EQ(windows(), 1);
    QWidget* tools = KVNJSProcessManager::instance()->GetWidgetByHandlerId(changes.at(0)[0].toString().toStdString());
    ASSERT_IN_PAGE(*tools, "location.protocol === 'devtools:' && document.querySelector('.root-view')");

    KVNJSProcessManager::instance()->Exit();
    ASSERT_EVENTUALLY(windows() == 0);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last()[1], false);
    EXPECT_FALSE(KVNJSProcessManager::instance()->isExitFinished());

    press();
    EXPECT_EQ(windows(), 1);
    view.reset();
    ASSERT_EVENTUALLY(windows() == 0);
    EXPECT_TRUE(KVNJSProcessManager::instance()->isExitFinished());
}

} // namespace
