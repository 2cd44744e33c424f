/*
 * Opens a UDP sender for a telemetry address and sends packets through it without ever blocking.
 * open resolves the host once with getaddrinfo, tries each result until a socket opens, and copies
 * that result's address into the new sender. send then calls sendto on the unconnected socket and
 * counts every packet that does not go out whole, writing a line only about the first one.
 */
#include "app/telemetry/outgauge_sender.h"

#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zendrov {
namespace {

// Turns a send errno into a German reason for the first-drop line; a code not listed here gives
// only its number, so an errno of 90 gives "Fehler 90".
std::string sendFailureReason(int error) {
    switch (error) {
        case EAGAIN:
            return "der Sendepuffer ist voll";
        case ENETUNREACH:
            return "das Netz ist nicht erreichbar";
        case EHOSTUNREACH:
            return "der Rechner ist nicht erreichbar";
        case ECONNREFUSED:
            return "dort empfängt niemand";
        case EACCES:
        case EPERM:
            return "das System lässt das Senden dorthin nicht zu";
        default:
            return "Fehler " + std::to_string(error);
    }
}

}  // namespace

std::unique_ptr<OutGaugeSender> OutGaugeSender::open(const TelemetryAddress& address,
                                                     std::string& problem) {
    // With AF_UNSPEC the resolver may return both IPv4 and IPv6 results, and the loop below takes
    // the first of them whose socket opens.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    const int resolved = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
    // Every nonzero getaddrinfo code is reported in the same way, as a host that cannot be found.
    if (resolved != 0 || found == nullptr) {
        problem = "der Rechner „" + address.host + "“ ist nicht zu finden";
        return nullptr;
    }
    std::unique_ptr<OutGaugeSender> sender;
    // The loop ends as soon as sender is set, so later candidates are tried only when earlier ones
    // fail.
    for (const addrinfo* candidate = found; candidate != nullptr && !sender;
         candidate = candidate->ai_next) {
        const int socket =
            ::socket(candidate->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
        // An address longer than sockaddr_storage would not fit into target, so its socket is
        // closed and the next candidate is tried.
        if (socket < 0 || candidate->ai_addrlen > sizeof(sockaddr_storage)) {
            if (socket >= 0) {
                ::close(socket);
            }
            continue;
        }
        sockaddr_storage target{};
        // The address is copied because found is freed below, while the sender uses this address
        // on every send.
        std::memcpy(&target, candidate->ai_addr, candidate->ai_addrlen);
        sender.reset(new OutGaugeSender(socket, target, candidate->ai_addrlen, address));
    }
    ::freeaddrinfo(found);
    // Reached only when every candidate failed, either at socket() or at the size check.
    if (!sender) {
        problem = "kein Netzwerk-Socket für „" + telemetryAddressText(address) + "“";
    }
    return sender;
}

OutGaugeSender::OutGaugeSender(int socket, const sockaddr_storage& target, socklen_t targetSize,
                               TelemetryAddress address)
    : socket_(socket), target_(target), targetSize_(targetSize), address_(std::move(address)) {}

OutGaugeSender::~OutGaugeSender() {
    ::close(socket_);
}

// The socket is not connected: a receiver that is not listening sends back an error that a
// connected socket would report on a later send, and nobody here could do anything about it.
void OutGaugeSender::send(const OutGaugePacket& packet, std::FILE* errors) {
    // MSG_NOSIGNAL keeps a failing send from raising SIGPIPE.
    const ssize_t sent =
        ::sendto(socket_, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&target_), targetSize_);
    // A datagram that went out shorter than the packet counts as a drop, just as an error does.
    if (sent == static_cast<ssize_t>(packet.size())) {
        return;
    }
    // errno is copied at once, before fprintf or the building of the reason string can change it.
    const int error = errno;
    // dropped_ counts every failed send, but the post-increment lets only the first one print;
    // with errors null, that first drop is counted and never printed.
    if (dropped_++ == 0 && errors != nullptr) {
        std::fprintf(errors,
                     "zendrov: Telemetrie an %s geht nicht durch (%s); solche Pakete werden "
                     "verworfen und gezählt\n",
                     telemetryAddressText(address_).c_str(),
                     sent < 0 ? sendFailureReason(error).c_str() : "unvollständig gesendet");
    }
}

}  // namespace zendrov
