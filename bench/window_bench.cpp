// What the user waits for in the window, each up to the window painted: from
// focusing a module's row to its values in the editor, a device change
// arriving while a row is focused, and Save to its message, against how long
// the modules take to answer. The window runs over virtual modules on the offscreen
// platform; nothing is drawn on a screen.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "DeviceListModel.h"
#include "MessageBox.h"
#include "device/DeviceText.h"
#include "device/Exchange.h"
#include "hid/uHidDevice.h"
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
    TfrmMain& Window() { return *m_window; }
    // The device of row, for exchanges of the bench's own beside the window's.
    TJvHidDevice* Device(int row) const {
        return static_cast<const TDeviceListModel*>(m_list->model())->Device(row)->GetDevice();
    }
    void ClearEditor() { m_ssid->clear(); }
    // Paints what is pending now, as the screen would show it.
    void Paint() {
        m_window->repaint();
        QCoreApplication::processEvents();
    }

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
        bench.Paint();
        row = 1 - row;
        state.ResumeTiming();
        bench.Focus(row);
        bench.Paint();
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

// A mouse comes and goes while a module's row is focused: from the change to
// the new list painted, with that module's row focused anew. The focus and its
// paint come before the clock starts, so only the change is timed.
void BM_DeviceChangeWithFocusedRow(benchmark::State& state) {
    TWindowBench bench{std::chrono::milliseconds(state.range(0))};
    std::string mouse;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Focus(0);
        bench.Paint();
        state.ResumeTiming();
        if (mouse.empty()) {
            mouse = TVirtualHidBus::Instance().Plug(MakeVirtualMouse());
            bench.WaitForRows(3);
        } else {
            TVirtualHidBus::Instance().Unplug(mouse);
            mouse.clear();
            bench.WaitForRows(2);
        }
        bench.Paint();
    }
}
BENCHMARK(BM_DeviceChangeWithFocusedRow)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Save, from the click to its message with the window painted: the load the
// save starts from, the save and the load that checks it. The baseline,
// measured in the same run between the timed clicks, is the same three
// exchanges with the same module through a link of the bench's own; "ratio"
// is the window's time over it.
void BM_SaveToMessage(benchmark::State& state) {
    TWindowBench bench{std::chrono::milliseconds(state.range(0))};
    bench.Focus(0);
    QString message;
    const TMessageSink failing = SetMessageSink(
        [&message](TMessageKind, const QString& text, const QString&) { message = text; });
    auto* const save = bench.Window().findChild<QPushButton*>(QStringLiteral("btnSave"));
    THidDevice link;
    link.SetDevice(bench.Device(0));
    TClock::duration window{};
    TClock::duration exchanges{};
    for (auto _ : state) {
        state.PauseTiming();
        TZorvanWifiConfiguration configuration;
        const TClock::time_point baselineStart = TClock::now();
        const bool baseline = LoadConfiguration(&link, configuration) &&
                              SaveConfiguration(&link, TVirtualModule::DefaultConfiguration()) &&
                              LoadConfiguration(&link, configuration);
        exchanges += TClock::now() - baselineStart;
        message.clear();
        state.ResumeTiming();
        const TClock::time_point start = TClock::now();
        save->click();
        bench.Paint();
        window += TClock::now() - start;
        if (!baseline || message != QString::fromLatin1(kSavedMessage)) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    SetMessageSink(failing);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["three_exchanges_ms"] = Milliseconds(exchanges) / iterations;
    state.counters["ratio"] = Milliseconds(window) / Milliseconds(exchanges);
}
BENCHMARK(BM_SaveToMessage)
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
    SetMessageSink([](TMessageKind, const QString& text, const QString&) {
        qFatal("message: %s", qPrintable(text));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
