/*
 * Checks readMotorIni, which turns Motor.ini text into either a SoundSetDescription or a list of
 * German reasons, and also checks firingsPerRevolution. Good cases are built from kHead plus a
 * layer line and are compared field by field with the expected set. Bad cases must give no set and
 * exactly the listed reasons, in the listed order. A reason found on a line carries "Zeile N",
 * counted from 1 in the text, while a missing key or missing layer has no line. Separate tests
 * cover the 32-layer cap and the firings that follow from cylinders and strokes.
 */
#include "audio/sound_sets/motor_ini.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zendrov {
namespace {

// The lines every good set needs, to which each case below adds or changes one.
const std::string kHead = "Name = Testmotor\nZylinder = 8\nTakte = 4\n";
// A layer is "file, engine speed, load word". The expected sets read "Schub" as onLoad false and
// "Last" as true.
const std::string kLayer = "Schicht = leerlauf.wav, 900, Schub\n";

// The expected brace lists below fill name, badge, cylinders, strokes, layers, shift-up,
// shift-down and nitro files in that order.
struct GoodCase {
    const char* name;
    std::string text;
    SoundSetDescription expected;
    // Gives gtest the case name in failure output in place of a dump of the whole struct.
    friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
};

class GoodMotorIni : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodMotorIni, GivesTheSetItDescribes) {
    const MotorIniReading reading = readMotorIni(GetParam().text);
    // A refused good case prints the reader's reasons, so the failure shows what it objected to.
    ASSERT_TRUE(reading.set.has_value()) << testing::PrintToString(reading.reasons);
    const SoundSetDescription& set = *reading.set;
    const SoundSetDescription& expected = GetParam().expected;
    EXPECT_EQ(set.name, expected.name);
    EXPECT_EQ(set.badge, expected.badge);
    EXPECT_EQ(set.cylinders, expected.cylinders);
    EXPECT_EQ(set.strokes, expected.strokes);
    // Asserting the counts first keeps the loop from indexing past the end of expected.layers.
    ASSERT_EQ(set.layers.size(), expected.layers.size());
    for (std::size_t i = 0; i < set.layers.size(); ++i) {
        // The index shows which layer differs.
        EXPECT_EQ(set.layers[i].file, expected.layers[i].file) << i;
        EXPECT_EQ(set.layers[i].rpm, expected.layers[i].rpm) << i;
        EXPECT_EQ(set.layers[i].onLoad, expected.layers[i].onLoad) << i;
    }
    EXPECT_EQ(set.shiftUpFile, expected.shiftUpFile);
    EXPECT_EQ(set.shiftDownFile, expected.shiftDownFile);
    EXPECT_EQ(set.nitroFile, expected.nitroFile);
}

// Together the cases show the following: spaces around "=" and commas are trimmed; lines starting
// with ";" or "#" and blank lines are skipped; keys and load words match in any letter case; CRLF
// line ends and a leading byte order mark are accepted; layers keep file order; and 300 and 20000
// are accepted speeds. "Ölé4" is six bytes in UTF-8 but four characters, and it passes the
// four-character badge limit.
INSTANTIATE_TEST_SUITE_P(
    SoundSet, GoodMotorIni,
    testing::Values(
        GoodCase{"OneLayerIsEnough",
                 kHead + kLayer,
                 {"Testmotor", "", 8, 4, {{"leerlauf.wav", 900, false}}, "", "", ""}},
        GoodCase{"EveryKeyWithCommentsBlankLinesAndOddSpacing",
                 "; Mein Motor\n# noch ein Kommentar\n\n  Name =  Mein V8 \nAbzeichen=V8\n"
                 "Zylinder = 8\nTakte = 4\nSchicht = a/lauf.flac ,2000,  Last\n"
                 "Schicht = b.wav, 5000, Schub\nHochschalten = hoch.wav\n"
                 "Runterschalten = runter.wav\nNitro = nos.ogg\n",
                 {"Mein V8",
                  "V8",
                  8,
                  4,
                  {{"a/lauf.flac", 2000, true}, {"b.wav", 5000, false}},
                  "hoch.wav",
                  "runter.wav",
                  "nos.ogg"}},
        GoodCase{
            "KeysAndLoadsInAnyCaseWindowsLineEndsAndAByteOrderMark",
            "\xEF\xBB\xBFNAME = Zweitakter\r\nzylinder = 1\r\nTAKTE = 2\r\n"
            "schicht = x.wav, 300, LAST\r\nSchicht = y.wav, 20000, schub\r\n",
            {"Zweitakter", "", 1, 2, {{"x.wav", 300, true}, {"y.wav", 20000, false}}, "", "", ""}},
        GoodCase{"ABadgeOfFourCharactersCountsCharactersNotBytes",
                 kHead + "Abzeichen = Ölé4\n" + kLayer,
                 {"Testmotor", "Ölé4", 8, 4, {{"leerlauf.wav", 900, false}}, "", "", ""}},
        GoodCase{"TheLastLineNeedsNoLineEnd",
                 kHead + "Schicht = leerlauf.wav, 900, Schub",
                 {"Testmotor", "", 8, 4, {{"leerlauf.wav", 900, false}}, "", "", ""}}));

// The reasons must match exactly, so an extra, missing or reordered reason fails the case.
struct BadCase {
    const char* name;
    std::string text;
    std::vector<std::string> reasons;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadMotorIni : public testing::TestWithParam<BadCase> {};

// Comparing the whole vector also checks that no reason is reported twice.
TEST_P(BadMotorIni, GivesEveryReasonAndNoSet) {
    const MotorIniReading reading = readMotorIni(GetParam().text);
    EXPECT_FALSE(reading.set.has_value());
    EXPECT_EQ(reading.reasons, GetParam().reasons);
}

// The bounds are inclusive: 299 and 20001 are refused here, while the good cases accept 300 and
// 20000.
const std::string kRpmReason = "die Drehzahl muss eine ganze Zahl von 300 bis 20000 sein";

INSTANTIATE_TEST_SUITE_P(
    SoundSet, BadMotorIni,
    testing::Values(
        BadCase{"EmptyText",
                "",
                {"„Name“ fehlt", "„Zylinder“ fehlt", "„Takte“ fehlt", "keine Schicht"}},
        BadCase{"NoLayer", kHead, {"keine Schicht"}},
        BadCase{"NoName", "Zylinder = 8\nTakte = 4\n" + kLayer, {"„Name“ fehlt"}},
        BadCase{"EngineSpeedBelowTheLowest",
                kHead + "Schicht = a.wav, 299, Last\n",
                {"Zeile 4: " + kRpmReason}},
        BadCase{"EngineSpeedAboveTheHighest",
                kHead + "Schicht = a.wav, 20001, Last\n",
                {"Zeile 4: " + kRpmReason}},
        BadCase{"EngineSpeedNotWhole",
                kHead + "Schicht = a.wav, 2000.5, Last\n",
                {"Zeile 4: " + kRpmReason}},
        BadCase{"EngineSpeedNegative",
                kHead + "Schicht = a.wav, -2000, Last\n",
                {"Zeile 4: " + kRpmReason}},
        BadCase{"EngineSpeedPastSixtyFourBits",
                kHead + "Schicht = a.wav, 99999999999999999999999, Last\n",
                {"Zeile 4: " + kRpmReason}},
        BadCase{
            "EngineSpeedMissing", kHead + "Schicht = a.wav, , Last\n", {"Zeile 4: " + kRpmReason}},
        BadCase{"LoadNeitherLastNorSchub",
                kHead + "Schicht = a.wav, 2000, Vollgas\n",
                {"Zeile 4: die Last muss „Last“ oder „Schub“ sein"}},
        BadCase{"LayerWithTwoParts",
                kHead + "Schicht = a.wav, 2000\n",
                {"Zeile 4: „Schicht“ braucht „Datei, Drehzahl, Last“ oder „Datei, Drehzahl, "
                 "Schub“"}},
        BadCase{"LayerWithoutAFile",
                kHead + "Schicht = , 2000, Last\n",
                {"Zeile 4: „Schicht“ braucht „Datei, Drehzahl, Last“ oder „Datei, Drehzahl, "
                 "Schub“"}},
        BadCase{"TwoLayersAtTheSameSpeedAndLoad",
                kHead + kLayer + "Schicht = b.wav, 900, Schub\n",
                {"Zeile 5: zwei Schichten bei derselben Drehzahl und Last"}},
        BadCase{"BadgeOfFiveCharacters",
                kHead + "Abzeichen = V12XX\n" + kLayer,
                {"Zeile 4: „Abzeichen“ darf höchstens 4 Zeichen haben"}},
        BadCase{"NoCylinders",
                "Name = X\nZylinder = 0\nTakte = 4\n" + kLayer,
                {"Zeile 2: „Zylinder“ muss eine ganze Zahl von 1 bis 24 sein"}},
        BadCase{"ThreeStrokes",
                "Name = X\nZylinder = 4\nTakte = 3\n" + kLayer,
                {"Zeile 3: „Takte“ muss 2 oder 4 sein"}},
        BadCase{
            "NameTwice", kHead + "Name = Noch einer\n" + kLayer, {"Zeile 4: „Name“ steht doppelt"}},
        BadCase{"NameNotUtf8",
                "Name = \xFF\xFE\nZylinder = 8\nTakte = 4\n" + kLayer,
                {"Zeile 1: „Name“ muss 1 bis 40 lesbare Zeichen haben"}},
        BadCase{"NameEmpty",
                "Name =\nZylinder = 8\nTakte = 4\n" + kLayer,
                {"Zeile 1: „Name“ muss 1 bis 40 lesbare Zeichen haben"}},
        BadCase{"UnknownKey",
                kHead + kLayer + "Hubraum = 5000\n",
                {"Zeile 5: unbekannter Schlüssel „Hubraum“"}},
        BadCase{"LineWithoutEquals",
                kHead + kLayer + "Schicht a.wav\n",
                {"Zeile 5: kein „Schlüssel = Wert“"}},
        BadCase{"EffectWithoutAFile", kHead + kLayer + "Nitro =\n", {"Zeile 5: Dateiname fehlt"}},
        BadCase{"EveryFaultIsNamedInOrder",
                "Name = X\nZylinder = 99\nTakte = 4\nSchicht = a.wav, 10, Last\n",
                {"Zeile 2: „Zylinder“ muss eine ganze Zahl von 1 bis 24 sein",
                 "Zeile 4: " + kRpmReason}}));

TEST(SoundSetLayers, MoreThanThirtyTwoAreRefusedAtTheThirtyThird) {
    std::string text = kHead;
    for (int i = 0; i < 33; ++i) {
        text += "Schicht = s.wav, " + std::to_string(1000 + i) + ", Last\n";
    }
    const MotorIniReading reading = readMotorIni(text);
    EXPECT_FALSE(reading.set.has_value());
    EXPECT_EQ(reading.reasons, std::vector<std::string>{"Zeile 36: mehr als 32 Schichten"});
}

struct OrderCase {
    const char* name;
    int32_t cylinders;
    int32_t strokes;
    double firings;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class FiringsPerRevolution : public testing::TestWithParam<OrderCase> {};

// Only cylinders and strokes are set, because firingsPerRevolution is expected to depend on
// nothing else.
TEST_P(FiringsPerRevolution, FollowFromCylindersAndStrokes) {
    SoundSetDescription set;
    set.cylinders = GetParam().cylinders;
    set.strokes = GetParam().strokes;
    EXPECT_DOUBLE_EQ(firingsPerRevolution(set), GetParam().firings);
}

// Each expected value equals cylinders times two divided by strokes: 8·2/4 = 4, 12·2/4 = 6, 3·2/4
// = 1.5 and 1·2/2 = 1.
INSTANTIATE_TEST_SUITE_P(SoundSet, FiringsPerRevolution,
                         testing::Values(OrderCase{"V8FourStrokeFiresFourTimes", 8, 4, 4.0},
                                         OrderCase{"V12FourStrokeSixTimes", 12, 4, 6.0},
                                         OrderCase{"ThreeCylindersOneAndAHalf", 3, 4, 1.5},
                                         OrderCase{"SingleTwoStrokeOnce", 1, 2, 1.0}));

}  // namespace
}  // namespace zendrov
