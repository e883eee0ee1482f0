/*
 * Wraps a waitable in the platform's Qt notifier and returns it as a plain QObject; the notifier
 * is also the connection's context, so deleting it drops the callback too.
 */
#include "ChangeNotifier.h"

#include <utility>

#ifdef Q_OS_WIN
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

std::unique_ptr<QObject> NotifyWhenReady(TWaitable waitable, std::function<void()> onReady) {
#ifdef Q_OS_WIN
    auto notifier = std::make_unique<QWinEventNotifier>(waitable);
    QObject::connect(notifier.get(), &QWinEventNotifier::activated, notifier.get(),
                     std::move(onReady));
#else
    auto notifier = std::make_unique<QSocketNotifier>(waitable, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     std::move(onReady));
#endif
    return notifier;
}
