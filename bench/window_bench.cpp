// What the user waits for in the window: from focusing a module's row to its
// values in the editor, and a device change arriving while a row is focused,
// against how long the modules take to answer. The window runs over virtual
// modules on the offscreen platform; nothing is drawn on a screen.
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "MessageBox.h"
#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "ufMain.h"

namespace {

// Two modules answering after the given delay, in an open window.
class TWindowBench {
public:
    explicit TWindowBench(std::chrono::milliseconds replyDelay) {
        TVirtualHidBus& bus = TVirtualHidBus::Instance();
        bus.Reset();
        for (const wchar_t* serial : {L"ZW-1", L"ZW-2"}) {
            auto module = std::make_shared<TVirtualModule>(serial);
            TVirtualModuleBehaviour behaviour;
            behaviour.ReplyDelay = replyDelay;
            module->SetBehaviour(behaviour);
            bus.Plug(std::move(module));
        }
        m_window = std::make_unique<TfrmMain>(CreateVirtualHidDeviceController());
        m_window->show();
        m_list = m_window->findChild<QTreeView*>(QStringLiteral("vstDevice"));
        m_ssid = m_window->findChild<QLineEdit*>(QStringLiteral("edtSSID"));
        WaitForRows(2);
    }
    ~TWindowBench() {
        m_window.reset();
        TVirtualHidBus::Instance().Reset();
    }
    TWindowBench(const TWindowBench&) = delete;
    TWindowBench& operator=(const TWindowBench&) = delete;

    // Focuses row as a click does and runs the focus step the list queues.
    void Focus(int row) {
        m_list->setCurrentIndex(m_list->model()->index(row, 0));
        QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
    }
    bool Loaded() const { return !m_ssid->text().isEmpty(); }
    void ClearEditor() { m_ssid->clear(); }

    // Runs the event loop until the list holds rows rows.
    void WaitForRows(int rows) {
        while (m_list->model()->rowCount() != rows)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    std::unique_ptr<TfrmMain> m_window;
    QTreeView* m_list = nullptr;
    QLineEdit* m_ssid = nullptr;
};

void BM_FocusToValues(benchmark::State& state) {
    TWindowBench bench{std::chrono::milliseconds(state.range(0))};
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.ClearEditor();
        row = 1 - row;
        state.ResumeTiming();
        bench.Focus(row);
        if (!bench.Loaded()) {
            state.SkipWithError("the module's values were not shown");
            break;
        }
    }
}
BENCHMARK(BM_FocusToValues)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// A mouse comes and goes while a module's row is focused: the window reloads
// that module, then lists the devices again.
void BM_DeviceChangeWithFocusedRow(benchmark::State& state) {
    TWindowBench bench{std::chrono::milliseconds(state.range(0))};
    std::string mouse;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Focus(0);
        state.ResumeTiming();
        if (mouse.empty()) {
            mouse = TVirtualHidBus::Instance().Plug(MakeVirtualMouse());
            bench.WaitForRows(3);
        } else {
            TVirtualHidBus::Instance().Unplug(mouse);
            mouse.clear();
            bench.WaitForRows(2);
        }
    }
}
BENCHMARK(BM_DeviceChangeWithFocusedRow)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A module that fails is a benchmark error, not a box to wait on.
    SetMessageSink(
        [](const QString& text, const QString&) { qFatal("message: %s", qPrintable(text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
