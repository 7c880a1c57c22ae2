// Free run at the fastest slider setting, in half-steps per second, with no
// device window open and with the parallel device and a terminal open (the
// program writes a character to the terminal in every loop), both in one
// run. The frame runs on Qt's offscreen platform; numbers in bench/pio.md.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSlider>
#include <QTest>
#include <memory>

#include "cpu/processor.h"
#include "cpu/ui/registers_window.h"
#include "devices/device_base.h"
#include "devices/ui/pio_window.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/main_form.h"
#include "machine/machine.h"

namespace tessera {
namespace {

// Counts the half-steps: the processor ticks every device once per half-step.
class TickCounter : public DeviceBase {
public:
    explicit TickCounter(Machine& m) : DeviceBase(m, 1, 0xFF) {}
    ~TickCounter() override { Unload(); }
    void ClockTick(int) override { ++ticks; }
    long ticks = 0;
};

void FreeRun(benchmark::State& state, bool withDevice) {
    for (auto _ : state) {
        MainForm frame;
        frame.show();
        Machine& m = frame.machine();
        auto counter = std::make_unique<TickCounter>(m);
        counter->Load();
        const int program[] = {
            0x3E, 0x4F, 0xD3, 0x42,  // LD A,4FH; OUT (42H),A   (harmless when no device)
            0x3E, 0x0F, 0xD3, 0x42,  // LD A,0FH; OUT (42H),A   port A output
            0x3E, 0x41,              // 0008H: LD A,'A'
            0xD3, 0x40,              // OUT (40H),A
            0x3C,                    // INC A
            0x18, 0xFA,              // JR 0008H
        };
        int32_t at = 0;
        for (int b : program) m.RAM.Store(at++, b);
        if (withDevice) {
            frame.mnuVirtualMachine_Click();
            auto* rack = qobject_cast<frmVirtualMachine*>(frame.LoadedWindow(WindowKind::VirtualMachine));
            auto* pio = qobject_cast<PIOObject*>(rack->CreateDeviceWindow(RackDevice::PIO));
            pio->PIO().SetPortAddress(0x40);
            pio->PIO().ClickAddressSet(true);
            pio->PIO().ChoosePeripheral(0, PeripheralKind::Screen);
            static_cast<DelayedPeripheral*>(pio->PIO().Attached(0))->SetDelayText("0");
        }
        frame.mnuRegisters_Click();
        auto* regs = qobject_cast<frmRegisters*>(frame.LoadedWindow(WindowKind::Registers));
        frame.cpu().Reset();
        regs->Speed->setValue(0);  // the fastest setting
        QElapsedTimer clock;
        clock.start();
        const long before = counter->ticks;
        QTest::qWait(static_cast<int>(state.range(0)));
        const double seconds = clock.elapsed() / 1000.0;
        state.counters["half_steps_per_s"] = static_cast<double>(counter->ticks - before) / seconds;
        regs->Speed->setValue(25);
        counter.reset();
    }
}

void FreeRunNoDeviceWindow(benchmark::State& state) { FreeRun(state, false); }
void FreeRunWithPIOAndTerminal(benchmark::State& state) { FreeRun(state, true); }
BENCHMARK(FreeRunNoDeviceWindow)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FreeRunWithPIOAndTerminal)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera
