// Programs that talk to the terminal and the keyboard through the serial
// device: polled, and driven by mode 2 interrupts with status affects
// vector.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cpu/processor.h"
#include "cpu/tests/run_until.h"
#include "devices/ctc.h"
#include "devices/dart.h"
#include "devices/terminal.h"
#include "devices/tests/test_devices.h"
#include "machine/tests/poke.h"

namespace tessera {
namespace {

void PokeText(Machine& m, int32_t address, const std::string& text) {
    for (char c : text) m.RAM.Store(address++, static_cast<unsigned char>(c));
    m.RAM.Store(address, 0);
}

// A serial device at ports 10H to 13H with the terminal as channel A's
// output and the keyboard as its input.
struct Rig {
    Machine own;
    Machine& m;
    DARTDevice dart{m};
    Processor cpu{m};
    TerminalModel* screen = nullptr;
    KeyboardModel* keyboard = nullptr;

    Rig() : Rig(own) {}
    // On a machine whose chain may hold devices loaded before this one.
    explicit Rig(Machine& machine) : m(machine) {
        dart.Load();
        dart.SetPortAddress(0x10);
        dart.ClickAddressSet(true);
        dart.ChooseOutputPeripheral(0, PeripheralKind::Screen);
        dart.ChooseInputPeripheral(0, PeripheralKind::Keyboard);
        screen = static_cast<TerminalModel*>(dart.OutputPeripheral(0));
        keyboard = static_cast<KeyboardModel*>(dart.InputPeripheral(0));
        screen->SetDelayText("10");
    }
    void Start() {
        cpu.LoadState();
        cpu.Reset();
    }
    // A mode 2 program: I = 02H, both channels reset, vector 40H, WR1 of B,
    // and the rest from 0021H on.
    void Mode2Program(int wr1OfB, const std::vector<int>& rest) {
        Poke(m.RAM, 0x0000,
             {
                 0x31, 0x00,   0x10,        // LD SP,1000H
                 0x3E, 0x02,   0xED, 0x47,  // LD A,02H / LD I,A
                 0xED, 0x5E,                // IM 2
                 0x3E, 0x18,   0xD3, 0x12,  // channel A reset
                 0x3E, 0x18,   0xD3, 0x13,  // channel B reset
                 0x3E, 0x02,   0xD3, 0x13,  // vector:
                 0x3E, 0x40,   0xD3, 0x13,  //   40H
                 0x3E, 0x01,   0xD3, 0x13,  // WR1 of B:
                 0x3E, wr1OfB, 0xD3, 0x13,  //   as given
             });
        Poke(m.RAM, 0x0021, rest);
    }
    // The vector table at 0200H: the vectors given lead to their handlers,
    // every other one of 40H to 4EH to the HALT at 0300H.
    void Mode2Vectors(const std::vector<std::pair<int, int32_t>>& handlers) {
        for (int v = 0x40; v < 0x50; v += 2) Poke(m.RAM, 0x0200 + v, {0x00, 0x03});
        for (auto [v, handler] : handlers) Poke(m.RAM, 0x0200 + v, {handler & 0xFF, handler >> 8});
        Poke(m.RAM, 0x0300, {0x76});
    }
    std::string FirstRow(size_t n) const { return screen->RowBytes(0).substr(0, n); }
};

TEST(DARTWithProcessor, PolledProgramPrintsAStringAndEchoesKeys) {
    Rig rig;
    Poke(rig.m.RAM, 0x0000,
         {
             0x31, 0x00, 0x10,        // LD SP,1000H
             0x21, 0x00, 0x01,        // LD HL,0100H
             0x3E, 0x18, 0xD3, 0x12,  // channel A reset
             0x3E, 0x03, 0xD3, 0x12,  // WR3:
             0x3E, 0xC1, 0xD3, 0x12,  //   receiver on
             0x7E,                    // 0012H: LD A,(HL)
             0xB7,                    // OR A
             0x28, 0x0C,              // JR Z,0022H
             0xDB, 0x12,              // 0016H: IN A,(12H)
             0xE6, 0x04,              // AND 04H   Tx buffer empty
             0x28, 0xFA,              // JR Z,0016H
             0x7E,                    // LD A,(HL)
             0xD3, 0x10,              // OUT (10H),A
             0x23,                    // INC HL
             0x18, 0xF0,              // JR 0012H
             0xDB, 0x12,              // 0022H: IN A,(12H)
             0xE6, 0x01,              // AND 01H   Rx character available
             0x28, 0xFA,              // JR Z,0022H
             0xDB, 0x10,              // IN A,(10H)
             0x47,                    // LD B,A
             0xDB, 0x12,              // 002BH: IN A,(12H)
             0xE6, 0x04,              // AND 04H
             0x28, 0xFA,              // JR Z,002BH
             0x78,                    // LD A,B
             0xD3, 0x10,              // OUT (10H),A
             0x18, 0xEC,              // JR 0022H
         });
    PokeText(rig.m, 0x0100, "Hello, serial!");
    rig.Start();

    EXPECT_TRUE(RunUntil(rig.cpu, [&] { return rig.FirstRow(14) == "Hello, serial!"; })) << rig.FirstRow(20);
    EXPECT_TRUE(RunUntil(rig.cpu, [&] { return rig.cpu.Registers()[Register::PC] >= 0x0022; }));

    for (char16_t key : std::u16string(u"ok")) {
        ASSERT_TRUE(rig.keyboard->Type(key));
        RunUntil(
            rig.cpu, [] { return false; }, 200);
    }
    EXPECT_EQ(rig.FirstRow(17), "Hello, serial!ok ");
}

TEST(DARTWithProcessor, Mode2ProgramTransmitsAndEchoesFromItsHandlers) {
    Rig rig;
    rig.Mode2Program(0x04,  // status affects vector
                     {
                         0x21, 0x00, 0x01,        // LD HL,0100H
                         0x3E, 0x03, 0xD3, 0x12,  // WR3 of A:
                         0x3E, 0xC1, 0xD3, 0x12,  //   receiver on
                         0x3E, 0x01, 0xD3, 0x12,  // WR1 of A: transmit and
                         0x3E, 0x12, 0xD3, 0x12,  //   every-character receive interrupts
                         0x7E,                    // LD A,(HL)
                         0x23,                    // INC HL
                         0xD3, 0x10,              // OUT (10H),A
                         0xFB,                    // EI
                         0x18, 0xFE,              // 0039H: JR 0039H
                     });
    Poke(rig.m.RAM, 0x0200,
         {
             // Transmit handler: the next byte, or the end.
             0xF5,        // PUSH AF
             0x7E,        // LD A,(HL)
             0xB7,        // OR A
             0x28, 0x05,  // JR Z,020AH
             0x23,        // INC HL
             0xD3, 0x10,  // OUT (10H),A
             0x18, 0x04,  // JR 020EH
             0x3E, 0x28,  // 020AH: LD A,28H
             0xD3, 0x12,  // OUT (12H),A   reset Tx interrupt
             0xF1,        // 020EH: POP AF
             0xFB,        // EI
             0xED, 0x4D,  // RETI
         });
    Poke(rig.m.RAM, 0x0220,
         {
             // Receive handler: echo.
             0xF5,        // PUSH AF
             0xDB, 0x10,  // IN A,(10H)
             0xD3, 0x10,  // OUT (10H),A
             0xF1,        // POP AF
             0xFB,        // EI
             0xED, 0x4D,  // RETI
         });
    rig.Mode2Vectors({{0x48, 0x0200}, {0x4C, 0x0220}});  // channel A transmit, channel A receive
    PokeText(rig.m, 0x0100, "Mode 2");
    rig.Start();

    EXPECT_TRUE(RunUntil(rig.cpu, [&] { return rig.FirstRow(6) == "Mode 2"; })) << rig.FirstRow(10);
    RunUntil(
        rig.cpu, [] { return false; }, 300);
    EXPECT_FALSE(rig.dart.INTUnderService());
    EXPECT_FALSE(rig.dart.INTPending());

    ASSERT_TRUE(rig.keyboard->Type(u'!'));
    EXPECT_TRUE(RunUntil(rig.cpu, [&] { return rig.FirstRow(7) == "Mode 2!"; })) << rig.FirstRow(10);
    RunUntil(
        rig.cpu, [] { return false; }, 300);
    EXPECT_NE(rig.cpu.Registers()[Register::PC], 0x0301) << "no wrong vector was taken";
    EXPECT_EQ(rig.cpu.Registers()[Register::PC] & 0xFFF0, 0x0030) << "back in the main loop";
    EXPECT_FALSE(rig.dart.INTUnderService());
}

// An interrupt-driven echo: the receive handler queues each key and starts
// the transmitter when it is idle; the transmit handler sends the next
// queued byte, or takes the transmit interrupt back (28H) and marks the
// transmitter idle when the queue is empty. The screen takes a byte 32
// half-steps after it was written (delay 60), and keys come at the spacing
// of the case; with a timer, a counter/timer above the serial device
// interrupts every 256 half-steps, and its handler runs a while. However
// the keys and the timer fall, the queue drains and the screen shows every
// key that the receive handler took.
struct EchoCase {
    const char* name;
    int spacing;  // half-steps between keys
    bool timer;
};

class DARTEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(DARTEcho, ShowsEveryKeyAndDrainsItsQueue) {
    const EchoCase& c = GetParam();
    Machine m;
    CTCDevice ctc(m);  // ports 20H to 23H, chain position 1 when loaded
    if (c.timer) {
        ctc.Load();
        ctc.SetPortAddress(0x20);
        ctc.ClickAddressSet(true);
    }
    Rig rig(m);
    constexpr int32_t head = 0x0900, tail = 0x0902, busy = 0x0904;  // the queue lies at 0800H
    rig.screen->SetDelayText("60");
    rig.Mode2Program(0x04,  // status affects vector
                     {
                         0x3E, 0x03, 0xD3, 0x12,  // WR3 of A:
                         0x3E, 0xC1, 0xD3, 0x12,  //   receiver on
                         0x3E, 0x01, 0xD3, 0x12,  // WR1 of A: transmit and
                         0x3E, 0x12, 0xD3, 0x12,  //   every-character receive interrupts
                         0x3E, 0x30, 0xD3, 0x20,  // counter/timer vector 30H
                         0x3E, 0xA7, 0xD3, 0x20,  // channel 0: interrupt, timer, prescaler 256,
                         0x3E, 0x02, 0xD3, 0x20,  //   time constant 2
                         0xFB,                    // EI
                         0x18, 0xFE,              // 003EH: JR 003EH
                     });
    Poke(m.RAM, head, {0x00, 0x08, 0x00, 0x08, 0x00});  // head, tail: 0800H; idle
    Poke(m.RAM, 0x0400,
         {
             // Receive handler.
             0xF5,              // PUSH AF
             0xE5,              // PUSH HL
             0xDB, 0x10,        // IN A,(10H)
             0x2A, 0x00, 0x09,  // LD HL,(head)
             0x77,              // LD (HL),A
             0x2C,              // INC L
             0x22, 0x00, 0x09,  // LD (head),HL
             0x3A, 0x04, 0x09,  // LD A,(busy)
             0xB7,              // OR A
             0xCC, 0x00, 0x05,  // CALL Z,0500H   start the transmitter
             0xE1,              // POP HL
             0xF1,              // POP AF
             0xFB,              // EI
             0xED, 0x4D,        // RETI
         });
    Poke(m.RAM, 0x0420,
         {
             // Transmit handler.
             0xF5, 0xE5,        // PUSH AF; PUSH HL
             0xCD, 0x00, 0x05,  // CALL 0500H
             0xE1, 0xF1,        // POP HL; POP AF
             0xFB, 0xED, 0x4D,  // EI; RETI
         });
    Poke(m.RAM, 0x0440,
         {
             // Timer handler: a while.
             0xC5,        // PUSH BC
             0x06, 0x10,  // LD B,10H
             0x10, 0xFE,  // DJNZ $
             0xC1,        // POP BC
             0xFB,        // EI
             0xED, 0x4D,  // RETI
         });
    Poke(m.RAM, 0x0500,
         {
             // Sends the next queued byte, or ends the transmission.
             0x2A, 0x02, 0x09,  // LD HL,(tail)
             0x3A, 0x00, 0x09,  // LD A,(head)
             0xBD,              // CP L
             0x28, 0x0D,        // JR Z,0516H
             0x7E,              // LD A,(HL)
             0x2C,              // INC L
             0x22, 0x02, 0x09,  // LD (tail),HL
             0xD3, 0x10,        // OUT (10H),A
             0x3E, 0x01,        // LD A,1
             0x32, 0x04, 0x09,  // LD (busy),A
             0xC9,              // RET
             0x3E, 0x28,        // 0516H: LD A,28H
             0xD3, 0x12,        // OUT (12H),A   reset Tx interrupt
             0xAF,              // XOR A
             0x32, 0x04, 0x09,  // LD (busy),A
             0xC9,              // RET
         });
    rig.Mode2Vectors({{0x48, 0x0420}, {0x4C, 0x0400}});  // channel A transmit, channel A receive
    Poke(m.RAM, 0x0230, {0x40, 0x04});                   // the timer
    rig.Start();
    RunUntil(
        rig.cpu, [] { return false; }, 200);

    const std::string typed = "The quick brown fox";
    for (char key : typed) {
        ASSERT_TRUE(rig.keyboard->Type(static_cast<char16_t>(key)));
        RunUntil(
            rig.cpu, [] { return false; }, c.spacing / 2);
    }
    RunUntil(
        rig.cpu, [] { return false; }, 4000);
    // A key that comes while the one before it is unread replaces it, as
    // on the chip; the echo shows what the receive handler took.
    std::string received;
    for (int32_t a = 0x0800; a < 0x0800 + m.RAM.Read(head); ++a) received += static_cast<char>(m.RAM.Read(a));
    EXPECT_GE(received.size(), typed.size() / 2) << received;
    EXPECT_EQ(rig.FirstRow(received.size() + 1), received + " ") << testing::ChainMarks(m);
    EXPECT_EQ(m.RAM.Read(tail), m.RAM.Read(head)) << "the queue is empty";
    EXPECT_EQ(m.RAM.Read(busy), 0) << "the transmitter is idle";
    EXPECT_NE(rig.cpu.Registers()[Register::PC], 0x0301) << "no stray vector was taken";
}

INSTANTIATE_TEST_SUITE_P(Spacings, DARTEcho,
                         ::testing::Values(EchoCase{"KeysFasterThanTheScreen", 20, false},
                                           EchoCase{"KeysFasterThanTheScreenWithATimer", 20, true},
                                           EchoCase{"KeysSlowerThanTheScreenWithATimer", 80, true},
                                           EchoCase{"KeysNearlyAsFastAsTheScreenWithATimer", 40, true}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

// Channel A's transmit handler sends A's next byte and a byte on channel B
// and waits until both are out, so that each channel has a request pending
// while A is in service, which neither may interrupt; it takes A's new
// request back (reset Tx interrupt) and enables interrupts before its last
// instructions. B waits for A's RETI, so the two services end in order.
// The log records each channel entering service (+) and leaving it (-).
TEST(DARTWithProcessor, ChannelBWaitsForTheEndOfChannelAsServiceAfterAWithdrawal) {
    Rig rig;
    rig.dart.ChooseOutputPeripheral(1, PeripheralKind::LEDLine);
    rig.Mode2Program(0x06,  // status affects vector, transmit interrupt
                     {
                         0x3E, 0x01, 0xD3, 0x12,  // WR1 of A:
                         0x3E, 0x02, 0xD3, 0x12,  //   transmit interrupt
                         0x3E, 0x31, 0xD3, 0x10,  // OUT (10H),'1'
                         0xFB,                    // EI
                         0x18, 0xFE,              // 002EH: JR 002EH
                     });
    Poke(rig.m.RAM, 0x0400,
         {
             // Channel A transmit.
             0xF5,        // PUSH AF
             0x3E, 0x32,  // LD A,'2'
             0xD3, 0x10,  // OUT (10H),A   A's request waits for its RETI
             0x3E, 0x62,  // LD A,'b'
             0xD3, 0x11,  // OUT (11H),A   and so does B's
             0xDB, 0x12,  // 0409H: IN A,(12H)
             0xE6, 0x04,  // AND 04H
             0x28, 0xFA,  // JR Z,0409H    A's byte is sent
             0xDB, 0x13,  // 040FH: IN A,(13H)
             0xE6, 0x04,  // AND 04H
             0x28, 0xFA,  // JR Z,040FH    B's byte is sent
             0x3E, 0x28,  // LD A,28H
             0xD3, 0x12,  // OUT (12H),A   reset Tx interrupt: A's second request goes
             0xFB,        // EI            B may not nest: it waits for the RETI
             0xF1,        // POP AF
             0xED, 0x4D,  // 041BH: RETI
         });
    Poke(rig.m.RAM, 0x0500, {0xFB, 0xED, 0x4D});         // channel B transmit: EI / RETI
    rig.Mode2Vectors({{0x48, 0x0400}, {0x40, 0x0500}});  // channel A transmit, channel B transmit
    rig.Start();

    std::string log;
    std::array<bool, 2> inService{};
    const auto watch = [&] {
        for (int ch = 0; ch < 2; ++ch) {
            const bool now = rig.dart.SourceInService(TransmitSource(ch));
            if (now == inService[static_cast<size_t>(ch)]) continue;
            inService[static_cast<size_t>(ch)] = now;
            log += ch == 0 ? 'A' : 'B';
            log += now ? '+' : '-';
        }
    };
    const auto pc = [&] { return rig.cpu.Registers()[Register::PC]; };

    ASSERT_TRUE(RunUntil(rig.cpu,
                         [&] {
                             watch();
                             return pc() == 0x041B;
                         }))
        << "A's handler reaches its RETI; log " << log;
    EXPECT_EQ(log, "A+");
    EXPECT_TRUE(rig.dart.SourcePending(DARTSource::TransmitB)) << "B waits";
    EXPECT_FALSE(rig.m.INTPending);

    RunUntil(
        rig.cpu,
        [&] {
            watch();
            return false;
        },
        300);
    EXPECT_EQ(log, "A+A-B+B-");
    EXPECT_EQ(pc(), 0x002E) << "back in the main loop";
    EXPECT_FALSE(rig.dart.INTUnderService());
}

// Status affects vector in mode 2: each source of each channel sends the
// processor to its own handler, whatever the channel's status says by the
// acknowledge. The handler for vector v stores v at 0F00H and halts.
struct HandlerCase {
    const char* name;
    int channel;
    enum class Request {
        Receive,
        Transmit,
        ReceiveWithTheByteRead,   // and CTS up by the acknowledge
        TransmitWithAByteUnread,  // received without an interrupt
    } request;
    int expected;
};

class DARTHandlers : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(DARTHandlers, StatusAffectsVectorPicksTheHandler) {
    const HandlerCase& c = GetParam();
    using Request = HandlerCase::Request;
    Machine m;
    DARTDevice dart(m);
    Processor cpu(m);
    dart.Load();
    Poke(m.RAM, 0x0000,
         {
             0x31, 0x00, 0x10,        // LD SP,1000H
             0x3E, 0x02, 0xED, 0x47,  // LD A,02H / LD I,A
             0xED, 0x5E,              // IM 2
             0xFB,                    // EI
             0x18, 0xFE,              // JR $
         });
    for (int v = 0x40; v < 0x50; v += 2) {
        const int handler = 0x0300 + 8 * (v - 0x40);
        Poke(m.RAM, 0x0200 + v, {handler & 0xFF, handler >> 8});
        Poke(m.RAM, handler, {0x3E, v, 0x32, 0x00, 0x0F, 0x76});  // LD A,v / LD (0F00H),A / HALT
    }
    // The processor is reset first; its line follows the chain from then on.
    cpu.LoadState();
    cpu.Reset();
    dart.SetInterruptVector(0x40);
    dart.SetRegister(1, DARTReg::WR1, DARTBit::StatusAffectsVector);
    const int ch = c.channel;
    if (c.request == Request::Transmit || c.request == Request::TransmitWithAByteUnread) {
        if (c.request == Request::TransmitWithAByteUnread) {
            dart.SetRegister(ch, DARTReg::WR3, DARTBit::RxEnable);
            dart.Strobe(ch, 0x41);  // no receive interrupt
        }
        testing::RaiseSerialRequest(dart, TransmitSource(ch), 0x55);
    } else {
        testing::RaiseSerialRequest(dart, ReceiveSource(ch), 0x41);
        if (c.request == Request::ReceiveWithTheByteRead) {
            dart.ServiceIORQ_RD(ch);
            dart.ClickRegisterBit(ch, DARTReg::RR0, 5);  // CTS
        }
    }
    ASSERT_TRUE(m.INTPending);
    EXPECT_TRUE(RunUntil(
        cpu, [&] { return m.RAM.Read(0x0F00) != 0; }, 200));
    EXPECT_EQ(m.RAM.Read(0x0F00), c.expected);
}

using Request = HandlerCase::Request;
INSTANTIATE_TEST_SUITE_P(
    Requests, DARTHandlers,
    ::testing::Values(HandlerCase{"AReceive", 0, Request::Receive, 0x4C},
                      HandlerCase{"ATransmit", 0, Request::Transmit, 0x48},
                      HandlerCase{"AReceiveWithTheByteRead", 0, Request::ReceiveWithTheByteRead, 0x4C},
                      HandlerCase{"ATransmitWithAByteUnread", 0, Request::TransmitWithAByteUnread, 0x48},
                      HandlerCase{"BReceive", 1, Request::Receive, 0x44},
                      HandlerCase{"BTransmit", 1, Request::Transmit, 0x40},
                      HandlerCase{"BReceiveWithTheByteRead", 1, Request::ReceiveWithTheByteRead, 0x44},
                      HandlerCase{"BTransmitWithAByteUnread", 1, Request::TransmitWithAByteUnread, 0x40}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessera
