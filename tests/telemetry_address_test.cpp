/*
 * Checks parseTelemetryAddress, which reads "host:port" text and requires IPv6 hosts to be in
 * brackets. An accepted case must give its host and port and must read back equal after
 * telemetryAddressText writes it out. A refused case must give no address and a non-empty problem
 * text.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "telemetry/telemetry_address.h"

namespace zendrov {
namespace {

struct AddressCase {
    const char* name;
    // A string_view, so that a case can carry an embedded zero byte.
    std::string_view text;
    // Expected host and port; a null host for text that must be refused.
    const char* host;
    // Ignored for refused cases.
    uint16_t port;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const AddressCase& c) {
    return out << c.name;
}

class Address : public testing::TestWithParam<AddressCase> {};

TEST_P(Address, IsReadOrRefusedWithAReason) {
    const AddressCase& c = GetParam();
    std::string problem;
    // The problem text is filled only on refusal, and the assertions below check it only then.
    const std::optional<TelemetryAddress> address = parseTelemetryAddress(c.text, &problem);
    if (c.host == nullptr) {
        EXPECT_FALSE(address);
        EXPECT_FALSE(problem.empty());
        return;
    }
    // Stops before the address is dereferenced when parsing failed, and shows the parser's reason.
    ASSERT_TRUE(address) << problem;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    // Written out, it reads back the same.
    EXPECT_EQ(parseTelemetryAddress(telemetryAddressText(*address)), address);
}

// Ports 1 to 65535 are accepted. Zero, larger values, signs, letters and a missing port are
// refused. An unbracketed host with colons is refused, and so is a host with a space or a zero
// byte. The last case shows that a bracketed host is taken literally up to the first "]". The
// lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Telemetry, Address,
    testing::Values(AddressCase{"Ipv4", "127.0.0.1:4444", "127.0.0.1", 4444},
                    AddressCase{"HostName", "dash.local:20777", "dash.local", 20777},
                    AddressCase{"Ipv6InBrackets", "[::1]:4444", "::1", 4444},
                    AddressCase{"LowestPort", "localhost:1", "localhost", 1},
                    AddressCase{"HighestPort", "localhost:65535", "localhost", 65535},
                    AddressCase{"NoPort", "127.0.0.1", nullptr, 0},
                    AddressCase{"AColonWithoutAPort", "127.0.0.1:", nullptr, 0},
                    AddressCase{"PortZero", "127.0.0.1:0", nullptr, 0},
                    AddressCase{"PortAbove65535", "127.0.0.1:70000", nullptr, 0},
                    AddressCase{"PortFarTooLarge", "127.0.0.1:99999999999999999999", nullptr, 0},
                    AddressCase{"NegativePort", "127.0.0.1:-1", nullptr, 0},
                    AddressCase{"PortWithLetters", "127.0.0.1:44a", nullptr, 0},
                    AddressCase{"NoHost", ":4444", nullptr, 0},
                    AddressCase{"Nothing", "", nullptr, 0},
                    AddressCase{"Ipv6WithoutBrackets", "::1:4444", nullptr, 0},
                    AddressCase{"Ipv6WithoutClosingBracket", "[::1:4444", nullptr, 0},
                    AddressCase{"Ipv6WithoutPort", "[::1]", nullptr, 0},
                    AddressCase{"EmptyBrackets", "[]:4444", nullptr, 0},
                    AddressCase{"SpaceInTheHost", "dash local:4444", nullptr, 0},
                    AddressCase{"ZeroByteInTheHost", std::string_view("a\0b:4444", 8), nullptr, 0},
                    // Nothing resolves this, but it is written back as it was read.
                    AddressCase{"HostOpeningABracket", "[[]:4444", "[", 4444}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zendrov
