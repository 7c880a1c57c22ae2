// The serial device on its own: registers, commands, transmitter and
// receiver with their peripherals, and the vector it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/dart.h"
#include "devices/terminal.h"
#include "devices/tests/test_devices.h"

namespace tessera {
namespace {

// Port numbers as ServiceIORQ_WR and ServiceIORQ_RD take them. A port is its channel (0 for A, 1
// for B) plus 0 for data or 2 for control.
constexpr int DataA = 0, DataB = 1, ControlA = 2, ControlB = 3;

// One action on the device or one check of it. The steps of a row run in order on the same device,
// so each sees the registers, requests and services left by those before it.
struct Step {
    enum class Kind {
        Out,           // port, value
        In,            // port, expected
        Ticks,         // count ticks of 2
        Key,           // channel, byte strobed by its keyboard
        NoOutput,      // channel A's output list back to none
        AttachLED,     // channel A's output: LED line
        AttachLEDOnB,  // channel B's output: LED line, delay 0
        LED,           // expected LED value
        Pending,       // expected device pending (0/1)
        Line,          // expected processor line (0/1)
        Acknowledge,   // expected vector byte
        InService,     // source, expected (0/1)
    };
    Kind kind;
    // The first operand, read according to kind: a port, a channel, a tick count, a source or an
    // expected value. A step written as a bare {K::NoOutput} leaves both operands 0, and Runs does
    // not read them.
    int a = 0;
    int b = 0;
};
using K = Step::Kind;

struct Case {
    // Becomes part of the test's name through CaseName, so it must be unique in the table and hold
    // just letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<Step> steps;
};

// These helpers let a row read like a script. The ones that take a bool store it as 0 or 1, and
// Runs turns it back with != 0.
Step Out(int port, int value) { return {K::Out, port, value}; }
Step In(int port, int expected) { return {K::In, port, expected}; }
Step Ticks(int n) { return {K::Ticks, n}; }
Step Key(int ch, int value) { return {K::Key, ch, value}; }
Step LED(int expected) { return {K::LED, expected}; }
Step Pending(bool expected) { return {K::Pending, expected}; }
Step Line(bool expected) { return {K::Line, expected}; }
Step Ack(int expected) { return {K::Acknowledge, expected}; }
// The source travels as an int because Step has int operands; Runs casts it back to DARTSource.
Step InService(DARTSource s, bool expected) { return {K::InService, static_cast<int>(s), expected}; }

// Control bytes for channel A: reset, WR4 44H, WR3 C1H (Rx enable),
// WR5 68H, WR1 02H (Tx interrupt enable).
std::vector<Step> SetUpA() {
    // A register takes two writes: the first goes to WR0 and selects it, the second is its value
    // and puts the pointer back to 0. After the reset the pairs are 04 44, 03 C1, 05 68 and 01 02,
    // so a control read that follows the sequence gives RR0.
    return {Out(ControlA, 0x18), Out(ControlA, 0x04), Out(ControlA, 0x44), Out(ControlA, 0x03), Out(ControlA, 0xC1),
            Out(ControlA, 0x05), Out(ControlA, 0x68), Out(ControlA, 0x01), Out(ControlA, 0x02)};
}

// Takes the first list by value, so it can be extended and returned without changing the caller's.
// Nested calls run the lists from left to right.
std::vector<Step> Join(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Vector 46H (the low bit never shows) and status affects vector.
std::vector<Step> StatusAffectsVector() {
    // Both writes must go through channel B, which holds the vector and the bit that counts. A
    // later write to B's WR1 replaces the whole register, so rows that also want B's transmit
    // interrupt write 06 (04 | 02); 02 alone would switch status affects vector off.
    return {Out(ControlB, 0x02), Out(ControlB, 0x47), Out(ControlB, 0x01), Out(ControlB, 0x04)};
}

// Receive interrupts on every character for channel ch, receiver on.
std::vector<Step> RxInterrupts(int control) {
    // The argument is a control port, ControlA or ControlB, not a channel number. WR1 is written
    // whole as 10, which drops a transmit enable set earlier; rows that need both kinds of
    // interrupt write 12 (10 | 02) afterwards.
    return {Out(control, 0x03), Out(control, 0x01), Out(control, 0x01), Out(control, 0x10)};
}

class DARTCase : public ::testing::TestWithParam<Case> {};

// Plays one row against a fresh machine and device. Both channels start with a keyboard, and
// channel A with an LED line; channel B has no output until AttachLEDOnB, so a byte written to
// DataB before that would have nowhere to go.
TEST_P(DARTCase, Runs) {
    Machine m;
    DARTDevice dart(m);
    dart.Load();
    for (int ch = 0; ch < 2; ++ch) dart.ChooseInputPeripheral(ch, PeripheralKind::Keyboard);
    dart.ChooseOutputPeripheral(0, PeripheralKind::LEDLine);
    int index = 0;
    for (const Step& s : GetParam().steps) {
        // The trace names the step's index within the row, counted from 0, because a failure
        // inside this loop would otherwise point at the same source line for every step of that
        // kind.
        SCOPED_TRACE("step " + std::to_string(index++));
        switch (s.kind) {
        case K::Out: dart.ServiceIORQ_WR(s.a, s.b); break;
        case K::In: EXPECT_EQ(dart.ServiceIORQ_RD(s.a), s.b); break;
        case K::Ticks:
            // One call per tick matters: the delay is tested before the tick is added, so a single
            // large tick is not the same as many small ones. With the LED line's default delay a
            // byte arrives on the 32nd tick of 2, not the 31st.
            for (int i = 0; i < s.a; ++i) dart.ClockTick(2);
            break;
        case K::Key: dart.Strobe(s.a, s.b); break;
        case K::NoOutput: dart.ChooseOutputPeripheral(0, PeripheralKind::None); break;
        case K::AttachLED: dart.ChooseOutputPeripheral(0, PeripheralKind::LEDLine); break;
        case K::AttachLEDOnB:
            dart.ChooseOutputPeripheral(1, PeripheralKind::LEDLine);
            // The cast relies on the line above having put an LED line there. With delay 0 a byte
            // still needs two ticks: the first finds a count of 0, which is not past the delay,
            // and the second finds 2.
            static_cast<LEDLineModel*>(dart.OutputPeripheral(1))->SetDelayText("0");
            break;
        case K::LED: {
            auto* led = static_cast<LEDLineModel*>(dart.OutputPeripheral(0));
            // Must stop the test, since the next line uses the pointer; it is null when channel
            // A's output is set to none.
            ASSERT_NE(led, nullptr);
            EXPECT_EQ(led->Value(), s.a);
            break;
        }
        case K::Pending: EXPECT_EQ(dart.INTPending(), s.a != 0); break;
        case K::Line: EXPECT_EQ(m.INTPending, s.a != 0); break;
        case K::Acknowledge:
            // DeviceVector changes state: it takes the request and puts its source under service.
            // A row that acknowledges with nothing pending therefore ends here instead of running
            // on from a wrong state.
            ASSERT_TRUE(dart.INTPending());
            // No ChainChanged follows, unlike in the daisy chain tests, so the rows check Line
            // after a later command or tick and not straight after an acknowledge.
            EXPECT_EQ(dart.DeviceVector(), s.a);
            break;
        case K::InService: EXPECT_EQ(dart.SourceInService(static_cast<DARTSource>(s.a)), s.b != 0); break;
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// In the RR0 values, 04 means the transmit buffer is empty and 01 that a received byte waits, so
// 05 is both: writing 41 to DataA turns 04 into 00, and 32 ticks later it is 04 again. On a
// control port 18 resets the channel, 28 takes back its transmit request, 38 ends a service and 20
// rearms the first character interrupt. A read leaves the register pointer where it is, so rows
// read RR1 or RR2 repeatedly and write 00 to get back to RR0. Rows that never write the vector
// expect Ack(0).
const Case cases[] = {
    {"SetUpSequenceTransmitsWithInterruptAndReceivesWithout",
     Join(SetUpA(), {Key(0, 0x6B), In(ControlA, 0x05), Pending(false), Out(DataA, 0x55), In(ControlA, 0x01), Ticks(31),
                     LED(0), Pending(false), Ticks(1), LED(0x55), In(ControlA, 0x05), Pending(true), Line(true),
                     In(DataA, 0x6B), In(ControlA, 0x04)})},
    {"VectorIsWrittenThroughChannelBOnly",
     {Out(ControlA, 0x02), Out(ControlA, 0x40), Out(ControlB, 0x02), In(ControlB, 0x00), Out(ControlB, 0x41),
      Out(ControlB, 0x02), In(ControlB, 0x40), In(ControlB, 0x40)}},
    {"ReturnCommandReleasesOnceOnChannelA",
     Join(Join(RxInterrupts(ControlA), RxInterrupts(ControlB)),
          {Key(0, 1), Key(1, 2), Ack(0), InService(DARTSource::ReceiveA, true), Pending(false), Out(ControlB, 0x38),
           InService(DARTSource::ReceiveA, true), Out(ControlA, 0x38), InService(DARTSource::ReceiveA, false),
           Pending(true), Ack(0), InService(DARTSource::ReceiveB, true), Out(ControlA, 0x00),
           InService(DARTSource::ReceiveB, true), Out(ControlA, 0x38), InService(DARTSource::ReceiveB, false)})},
    {"MissingRegisterSwallowsOneByte",
     {Out(ControlA, 0x06), Out(ControlA, 0x01), In(ControlA, 0x04), Out(ControlA, 0x06), Out(ControlA, 0x55),
      Out(ControlA, 0x01), In(ControlA, 0x00)}},
    {"ResetLeavesTxBufferEmptyUntilAWrite",
     {Out(ControlA, 0x18), In(ControlA, 0x04), Out(DataA, 0x41), In(ControlA, 0x00), Ticks(32), In(ControlA, 0x04),
      LED(0x41)}},
    {"WithoutOutputPeripheralAByteWaitsForOne",
     // clang-format off
     {{K::NoOutput}, Out(DataA, 0x55), Ticks(1000), In(ControlA, 0x00), {K::AttachLED}, Ticks(31), LED(0),
      In(ControlA, 0x00), Ticks(1), LED(0x55), In(ControlA, 0x04)}},
    // clang-format on
    {"DisabledReceiverLosesTheKey", {Key(0, 0x6B), In(ControlA, 0x04), In(DataA, 0x00), Pending(false)}},
    {"PointerStaysForRepeatedReads",
     {Key(0, 0), Out(ControlA, 0x03), Out(ControlA, 0x01), Key(0, 7), Out(ControlA, 0x01), In(ControlA, 0x00),
      In(ControlA, 0x00), Out(ControlA, 0x00), In(ControlA, 0x05)}},
    {"ReceivedByteNeverReplacesOneWaitingToBeSent",
     {Out(ControlA, 0x03), Out(ControlA, 0x01), Out(DataA, 0x41), Key(0, 0x6B), Ticks(32), LED(0x41), In(DataA, 0x6B)}},
    {"ExternalStatusResetKeepsRxAndTxBits",
     {Out(ControlA, 0x03), Out(ControlA, 0x01), Key(0, 1), In(ControlA, 0x05), Out(ControlA, 0x10),
      In(ControlA, 0x05)}},
    {"FirstCharacterModeInterruptsOnceUntilRearmed",
     {Out(ControlA, 0x03), Out(ControlA, 0x01), Out(ControlA, 0x01), Out(ControlA, 0x08), Key(0, 1), Ack(0),
      Out(ControlA, 0x38), Key(0, 2), Pending(false), Out(ControlA, 0x20), Key(0, 3), Pending(true)}},
    {"TxInterruptResetWithdrawsAPendingTransmitRequest",
     {Out(ControlA, 0x01), Out(ControlA, 0x02), Out(DataA, 0x41), Ticks(32), Pending(true), Line(true),
      Out(ControlA, 0x28), Pending(false), Line(false), In(ControlA, 0x04), Out(DataA, 0x42), Ticks(32),
      Pending(true)}},
    {"TxInterruptResetLeavesAReceiveRequestPending",
     {Out(ControlA, 0x03), Out(ControlA, 0x01), Out(ControlA, 0x01), Out(ControlA, 0x12), Out(DataA, 0x41), Ticks(32),
      Key(0, 9), Out(ControlA, 0x28), Pending(true), Line(true), In(ControlA, 0x05)}},
    {"ChannelResetClearsStatusButNotTheInterruptMarks",
     Join(RxInterrupts(ControlA), {Key(0, 1), Out(ControlA, 0x18), In(ControlA, 0x04), Pending(true)})},
    // A channel's receive and transmit requests are two: an acknowledge
    // takes the receive alone, and the transmit asks once it is over.
    {"ReceiveAndTransmitOfAChannelAreAcknowledgedOneByOne",
     Join(StatusAffectsVector(),
          Join(SetUpA(),
               {Out(ControlA, 0x01), Out(ControlA, 0x12), Out(DataA, 0x41), Ticks(32), Key(0, 0x6B), Ack(0x4C),
                InService(DARTSource::ReceiveA, true), Pending(false), Out(ControlA, 0x38), Pending(true), Line(true),
                Ack(0x48), InService(DARTSource::TransmitA, true), Out(ControlA, 0x38), Pending(false), Line(false)}))},
    // The receiver ranks above its own channel's transmitter: a key nests
    // in the transmit service, and 28H then takes back nothing of it.
    {"AKeyNestsInItsChannelsTransmitService",
     Join(StatusAffectsVector(),
          Join(SetUpA(), {Out(ControlA, 0x01), Out(ControlA, 0x12), Out(DataA, 0x41), Ticks(32), Ack(0x48),
                          Key(0, 0x6B), Out(ControlA, 0x28), Pending(true), Line(true), Ack(0x4C),
                          InService(DARTSource::TransmitA, true), InService(DARTSource::ReceiveA, true)}))},
    // 28H takes back its own channel's transmit request only.
    {"TxInterruptResetLeavesTheOtherChannelsTransmitRequest", Join(StatusAffectsVector(), {Out(ControlB, 0x01),
                                                                                           Out(ControlB, 0x06),
                                                                                           {K::AttachLEDOnB},
                                                                                           Out(DataB, 0x42),
                                                                                           Ticks(2),
                                                                                           Out(ControlA, 0x28),
                                                                                           Pending(true),
                                                                                           Ack(0x40)})},
    // RR2 gives the vector of the source in service of the highest
    // priority: a receive of channel A nested in channel B's transmit, then
    // B's transmit alone, then the vector as written.
    {"RR2NamesTheSourceInServiceOfTheHighestPriority",
     Join(StatusAffectsVector(), Join(RxInterrupts(ControlA), {Out(ControlB, 0x01),
                                                               Out(ControlB, 0x06),
                                                               {K::AttachLEDOnB},
                                                               Out(DataB, 0x42),
                                                               Ticks(2),
                                                               Ack(0x40),
                                                               Out(ControlB, 0x02),
                                                               In(ControlB, 0x40),
                                                               Key(0, 1),
                                                               Ack(0x4C),
                                                               In(ControlB, 0x4C),
                                                               Out(ControlA, 0x38),
                                                               In(ControlB, 0x40),
                                                               Out(ControlA, 0x38),
                                                               In(ControlB, 0x46)}))},
};

// CaseName gives each test its row's name, so one row can be picked with a filter and a failure
// names it instead of an index.
INSTANTIATE_TEST_SUITE_P(EdgeCases, DARTCase, ::testing::ValuesIn(cases), CaseName);

// Status affects vector: the vector names the source acknowledged, whatever
// the channel's RR0 says by then, and RR2 reads the same while its service
// lasts.
struct VectorCase {
    // The source whose request is raised; it also decides which channel's RR0 is overwritten.
    DARTSource source;
    int rr0;  // the channel's RR0 at the acknowledge
    // The written vector's high four bits with the source's code below them: 0C for ReceiveA, 08
    // for TransmitA, 04 for ReceiveB and 00 for TransmitB, so 4F becomes 4C for ReceiveA.
    int expected;
};

class DARTStatusVector : public ::testing::TestWithParam<VectorCase> {};

// Raises one request, changes RR0 behind its back, acknowledges, and then reads RR2 both during
// the service and after it.
TEST_P(DARTStatusVector, NamesTheSourceAcknowledged) {
    const VectorCase& c = GetParam();
    const int ch = c.source == DARTSource::ReceiveA || c.source == DARTSource::TransmitA ? 0 : 1;
    Machine m;
    DARTDevice dart(m);
    dart.Load();
    dart.SetInterruptVector(0x4F);  // the low four bits never show through
    // Set on channel 1 (B), the one whose bit counts, even when the source belongs to channel A.
    dart.SetRegister(1, DARTReg::WR1, DARTBit::StatusAffectsVector);
    testing::RaiseSerialRequest(dart, c.source, 0x20);
    // Comes after the request and before the acknowledge, so a vector worked out from RR0 would
    // show up as wrong. In the row ReceiveA with 04, RR0 no longer reports a received byte, yet
    // the vector must still be 4C.
    dart.SetRegister(ch, DARTReg::RR0, c.rr0);
    ASSERT_TRUE(dart.INTPending());
    EXPECT_EQ(dart.DeviceVector(), c.expected);
    // Selects register 2 on channel B. The pointer stays there after a read, so the last read of
    // this test gets RR2 again without a new selection.
    dart.ServiceIORQ_WR(ControlB, 0x02);
    EXPECT_EQ(dart.ServiceIORQ_RD(ControlB), c.expected) << "RR2 reads the same";
    // The return command goes to channel A even for a channel B source, because on channel B it
    // releases nothing. It leaves channel B's register pointer alone.
    dart.ServiceIORQ_WR(ControlA, 0x38);
    EXPECT_EQ(dart.ServiceIORQ_RD(ControlB), 0x4E) << "with no service, RR2 is the vector as written";
}

// Rows for one source differ just in RR0 and expect the same vector; some agree with the source,
// others contradict it.
INSTANTIATE_TEST_SUITE_P(Sources, DARTStatusVector,
                         ::testing::Values(VectorCase{DARTSource::ReceiveA, 0x01, 0x4C},
                                           VectorCase{DARTSource::ReceiveA, 0x04, 0x4C},  // byte read, Tx empty
                                           VectorCase{DARTSource::ReceiveA, 0x08, 0x4C},  // byte read, DCD
                                           VectorCase{DARTSource::TransmitA, 0x04, 0x48},
                                           VectorCase{DARTSource::TransmitA, 0x05, 0x48},  // a byte unread
                                           VectorCase{DARTSource::TransmitA, 0x00, 0x48},  // a new byte waits
                                           VectorCase{DARTSource::ReceiveB, 0x01, 0x44},
                                           VectorCase{DARTSource::ReceiveB, 0x20, 0x44},  // byte read, CTS
                                           VectorCase{DARTSource::TransmitB, 0x04, 0x40},
                                           VectorCase{DARTSource::TransmitB, 0x81, 0x40}));  // BREAK, a byte unread

// The same 4F as in the status vector test, but channel B's bit stays clear, so the result is 4E:
// only the low bit is dropped. If channel A's bit counted, the receive would give 4C.
TEST(DART, WithoutStatusAffectsVectorTheVectorIsAsWritten) {
    Machine m;
    DARTDevice dart(m);
    dart.Load();
    dart.SetInterruptVector(0x4F);
    // Only channel B's bit counts.
    dart.SetRegister(0, DARTReg::WR1, DARTBit::StatusAffectsVector | 0x10);
    // Without the receiver enabled the strobed byte would be lost, and there would be no request
    // to acknowledge.
    dart.SetRegister(0, DARTReg::WR3, DARTBit::RxEnable);
    dart.Strobe(0, 1);
    EXPECT_EQ(dart.DeviceVector(), 0x4E);
}

// A transmit request that is withdrawn, not acknowledged, must free the chain as a release does.
// The device below asks while blocked, so the line has to stay up but change hands.
TEST(DART, WithdrawnTransmitRequestHandsTheLineToTheDeviceBelow) {
    Machine m;
    DARTDevice dart(m);  // first in the chain
    dart.Load();
    auto below = testing::LoadedChainDevice(m);
    dart.ChooseOutputPeripheral(0, PeripheralKind::LEDLine);
    dart.SetRegister(0, DARTReg::WR1, DARTBit::TxInterruptEnable);
    dart.ServiceIORQ_WR(DataA, 0x41);
    // The 32nd tick delivers the byte to the LED line, and the emptied buffer raises the transmit
    // request.
    for (int i = 0; i < 32; ++i) dart.ClockTick(2);
    ASSERT_TRUE(dart.INTPending());
    below->RequestInterrupt(0);
    EXPECT_FALSE(below->IEIState()) << "blocked by the serial device";

    // The command acts at once: no acknowledge took place, so there is no service to end with 38.
    dart.ServiceIORQ_WR(ControlA, 0x28);
    EXPECT_FALSE(dart.INTPending());
    EXPECT_FALSE(dart.InterruptLamp(0));
    EXPECT_TRUE(dart.IEO());
    EXPECT_TRUE(below->IEIState());
    EXPECT_TRUE(m.INTPending) << "the device below still asks";
    // The line alone does not tell who holds it. 40 is the vector of the chain device's channel 0,
    // while this serial device was given no vector.
    EXPECT_EQ(below->DeviceVector(), 0x40);
}

TEST(DART, LongestDelayIsWaitedForAndTheCountStops) {
    Machine m;
    DARTDevice dart(m);
    dart.Load();
    dart.ChooseOutputPeripheral(0, PeripheralKind::Screen);
    auto* screen = static_cast<TerminalModel*>(dart.OutputPeripheral(0));
    // A setting above the longest delay is held to that limit: the byte below appears after 32767
    // has been passed, not 99999.
    screen->SetDelayText("99999");
    dart.ServiceIORQ_WR(DataA, 'Z');
    // The count is tested before it grows: with ticks of 2 it passes 32767
    // at the 16385th tick.
    for (int i = 0; i < 16384; ++i) dart.ClockTick(2);
    // After 16384 ticks the count is 32768, already past the delay, but the last tick tested it at
    // 32766. The next tick finds 32768 and sends.
    EXPECT_EQ(screen->RowBytes(0)[0], ' ');
    dart.ClockTick(2);
    EXPECT_EQ(screen->RowBytes(0)[0], 'Z');

    // Large ticks never push the count past the longest delay.
    dart.ServiceIORQ_WR(DataA, 'Y');
    // The count goes from 0 to 30000. The second tick finds 30000, still within the delay, and
    // would make it 60000, but it stops at one past the longest delay.
    dart.ClockTick(30000);
    dart.ClockTick(30000);
    EXPECT_EQ(dart.TxCounter(0), DARTDevice::MaxDelay + 1);
    // The count must be able to stop one past the limit: held at the limit itself, it would never
    // exceed the longest delay and the byte would wait forever.
    dart.ClockTick(30000);
    // NoByte marks the transmitter as idle, so later ticks have nothing to count until the next
    // write.
    EXPECT_EQ(dart.TxCounter(0), DARTDevice::NoByte);
    EXPECT_EQ(screen->RowBytes(0)[1], 'Y');
}

// The Choose calls return true when the choice changes something. False covers both a kind the
// list does not offer and the kind already chosen.
TEST(DART, PeripheralListsTakeOnlyTheirKindsAndKeepTheChosenOne) {
    Machine m;
    DARTDevice dart(m);
    dart.Load();
    EXPECT_FALSE(dart.ChooseInputPeripheral(0, PeripheralKind::Screen));
    EXPECT_FALSE(dart.ChooseOutputPeripheral(0, PeripheralKind::Keyboard));
    EXPECT_TRUE(dart.ChooseOutputPeripheral(1, PeripheralKind::SegmentLED));
    // Kept to compare addresses: choosing the same kind again must not replace the object, which
    // would lose its contents and settings.
    PeripheralModel* first = dart.OutputPeripheral(1);
    EXPECT_FALSE(dart.ChooseOutputPeripheral(1, PeripheralKind::SegmentLED));
    EXPECT_EQ(dart.OutputPeripheral(1), first) << "the same choice keeps the peripheral";
    // The refused keyboard left channel A without an output, and the choice on channel B did not
    // reach it.
    EXPECT_EQ(dart.OutputPeripheral(0), nullptr);

    ASSERT_TRUE(dart.ChooseInputPeripheral(1, PeripheralKind::Keyboard));
    // Written directly to the register, bypassing the port and its pointer; the receiver must be
    // on before the key is typed.
    dart.SetRegister(1, DARTReg::WR3, DARTBit::RxEnable);
    EXPECT_TRUE(static_cast<KeyboardModel*>(dart.InputPeripheral(1))->Type(u'a'));
    EXPECT_EQ(dart.RxData(1), 'a') << "the keyboard's byte arrives on its own channel";
    // 05 is the waiting byte (01) plus the empty transmit buffer (04). Channel A still shows 04
    // alone, so the key did not leak across.
    EXPECT_EQ(dart.Register(1, DARTReg::RR0), 0x05);
    EXPECT_EQ(dart.Register(0, DARTReg::RR0), 0x04);
}

// Clicks flip single bits, but on WR0 the resulting value also runs as a command, as if it had
// been written to the port.
TEST(DART, PanelClickOnWR0RunsItsCommandAndResetKeepsTheVector) {
    Machine m;
    DARTDevice dart(m);
    dart.Load();
    dart.SetInterruptVector(0x40);
    // Flips bit 5, so RR0 goes from 04 to 24 and gives the external status reset something to
    // clear.
    dart.ClickRegisterBit(1, DARTReg::RR0, 5);  // CTS
    EXPECT_EQ(dart.Register(1, DARTReg::RR0), 0x24);
    // Bit 4 of an empty WR0 makes 10, which clears the 20 set above and keeps the transmit bit 04.
    dart.ClickRegisterBit(1, DARTReg::WR0, 4);  // 10H: external status reset
    EXPECT_EQ(dart.Register(1, DARTReg::RR0), 0x04);
    // Sets a bit that Reset must clear; otherwise the check for 0 below would pass without a
    // reset.
    dart.ClickRegisterBit(0, DARTReg::WR3, 6);
    // Flips bit 7 and turns 40 into C0. Reset clears WR3 but must leave this value as it is.
    dart.ClickVectorBit(7);
    dart.Reset();
    EXPECT_EQ(dart.Register(0, DARTReg::WR3), 0);
    EXPECT_EQ(dart.InterruptVector(), 0xC0);
}

}  // namespace
}  // namespace tessera
