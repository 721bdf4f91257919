#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

#include <cstdint>
#include <optional>

namespace os {

/// A key combination that reaches this program whichever window has the focus, and whether or not NumLock or
/// CapsLock is on. For the GUI thread.
class GlobalHotKey : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    /// Gives up the present combination and takes the first one of the sequence. False, leaving none, when the
    /// keyboard has no such key or when somebody else holds the combination.
    [[nodiscard]] bool setShortcut(const QKeySequence& sequence);

signals:
    void activated();

private:
    struct Combination {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;

        auto operator<=>(const Combination&) const = default;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
    void release();

    std::optional<Combination> held_;
};

} // namespace os
