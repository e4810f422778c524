// SPDX-License-Identifier: GPL-3.0-or-later
// What became of one transfer, and the services the program reaches, so that every command can
// say which service failed and why.
#pragma once

#include <cstddef>
#include <string>

namespace taliven {

// The outside services, each named in the messages of a failed transfer.
enum class Service {
    AavsoChart,       // VSP chart API: charts, and the field of a supernova
    AavsoStandards,   // VSP chart API: the photometric standards
    AavsoDatabase,    // AAVSO International Database (observations)
    Geos,             // GEOS RR Lyr database
    Tns,              // Transient Name Server
    Novae,            // the extragalactic novae page
    ReferenceImages,  // the reference pictures of supernova hosts
    Gcvs,             // the catalogue file
    Mpc,              // the observatory codes
    Version,          // the program's version file
    AfoevArchive,     // the AFOEV measures on the CDS FTP server
    ObserverList,     // the AFOEV observer list on the CDS FTP server (keep last)
};
inline constexpr std::size_t kServiceCount = static_cast<std::size_t>(Service::ObserverList) + 1;

struct TransferOutcome {
    enum class Result {
        Made,       // HTTP 2xx, FTP transfer complete: the file holds the answer
        Refused,    // the server answered with an error: HTTP 3xx (not followed), 4xx, 5xx or
                    // an FTP error reply; `status` and `reason` say which
        NoAnswer,   // no usable answer: `why` says what stood in the way
        Cancelled,  // the user cancelled
        NotStored,  // the answer came but the local file could not be written
    };
    enum class Why {
        None,
        BadAddress,         // not a usable address (or its scheme is not allowed)
        HostNotFound,       // the name does not resolve
        ConnectionRefused,  // nothing listens, or the connection could not be made
        TimedOut,           // no answer within the time allowed
        TooSlow,            // the answer came in slower than the floor on speed
        TooLarge,           // the answer exceeds the size allowed for it
        CutShort,           // the connection ended before the answer was whole
        SecureChannel,      // TLS failed (certificate refused, handshake)
        Other,
    };

    Result result = Result::NoAnswer;
    Why why = Why::None;
    int status = 0;       // HTTP status or FTP reply code of the last answer, 0 when none
    std::string reason;   // HTTP reason phrase or FTP reply text of a refusal
    bool ftp = false;     // an FTP transfer (status and reason are an FTP reply)
    std::string host;     // the host asked, for the messages
    std::string file;     // the local file of a NotStored outcome
    int retryAfter = -1;  // seconds, from Retry-After (HTTP 429, 503); -1 when not given
    std::string body;     // the start of a refusal's body (an API's error document), capped
    // Of a made transfer: the bytes stored, and whether the answer said where its body ends (a
    // length it then held, or the closing chunk); without it a body cut by a closed connection
    // looks whole.
    std::int64_t bytes = 0;
    bool endKnown = false;

    bool made() const { return result == Result::Made; }

    static TransferOutcome madeWith(int status) {
        TransferOutcome o;
        o.result = Result::Made;
        o.status = status;
        return o;
    }
    static TransferOutcome refused(int status, std::string reason = {}) {
        TransferOutcome o;
        o.result = Result::Refused;
        o.status = status;
        o.reason = std::move(reason);
        return o;
    }
    static TransferOutcome noAnswer(Why why, std::string host = {}) {
        TransferOutcome o;
        o.why = why;
        o.host = std::move(host);
        return o;
    }
    static TransferOutcome cancelled() {
        TransferOutcome o;
        o.result = Result::Cancelled;
        return o;
    }
    static TransferOutcome notStored(std::string file) {
        TransferOutcome o;
        o.result = Result::NotStored;
        o.file = std::move(file);
        return o;
    }
};

}  // namespace taliven
