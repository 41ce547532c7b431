// The wire form of automation calls between processes (docs/AUTOMATION_PROTOCOL.md): frames of
// a 32-bit little-endian length and that many bytes, and the encoding of VARIANTs, SAFEARRAYs,
// strings and object handles inside them. Both ends of the endpoint (AutomationEndpoint.h and
// RemoteDispatch.h) read and write through these classes.
//
// Reading never trusts the bytes: every count and length is checked against the bytes left
// before anything is allocated, arrays nest at most kMaxDepth deep, and a fault throws
// CWireError with nothing left allocated.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace kvremote {

constexpr std::uint32_t kProtocolVersion = 1;
// A frame larger than this closes the connection.
constexpr std::uint32_t kMaxFrame = 64u << 20;
// Arrays inside VARIANTs inside arrays ... at most this deep.
constexpr int kMaxDepth = 16;
// Options a client may add to its Hello (u32 after the version); the server's reply names those
// it grants. kHelloBusyAnswers: a request that comes up while the program runs a modal loop is
// not queued but answered at once with RPC_E_SERVERCALL_RETRYLATER and nothing else (it did not
// run; the client may send it again).
constexpr std::uint32_t kHelloBusyAnswers = 1;
constexpr std::uint32_t kHelloKnownOptions = kHelloBusyAnswers;
// Handle 0 is the null object.
using Handle = std::uint32_t;

// Requests; a reply carries the request's code with kReplyBit set.
enum Op : std::uint8_t {
    kOpHello = 1,          // u32 version [, u32 options]       -> u32 version, u32 process id [, u32 options]
    kOpGetRoot = 2,        //                                    -> hr, handle
    kOpGetIDsOfNames = 4,  // handle, u32 n, n strings           -> hr, u32 n, n i32 DISPIDs
    kOpInvoke = 5,         // handle, i32 dispid, u16 flags, args, named -> hr, result, excepinfo, argerr, by-ref outs
    kOpRelease = 6,        // handle, u32 count                  (no reply)
    kReplyBit = 0x80,
};

class CWireError : public std::runtime_error {
public:
    explicit CWireError(const char* what) : std::runtime_error(what) {}
};

// Turns an interface pointer into the handle sent for it (the sender's side keeps what it needs
// to find the object again); 0 for a null pointer.
using HandleOut = std::function<Handle(IUnknown* pUnk, bool bDispatch)>;
// Turns a received handle into an interface pointer with one reference for the receiver (null
// for handle 0); throws CWireError for a handle the receiver does not know.
using HandleIn = std::function<IUnknown*(Handle h, bool bDispatch)>;

class CWireWriter {
public:
    explicit CWireWriter(HandleOut handles = nullptr) : m_handles(std::move(handles)) {}
    void U8(std::uint8_t v) { m_buf.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v);
    void Bytes(const void* p, std::size_t n);
    // UTF-8 text: u32 byte count, the bytes.
    void String(const std::string& s);
    // A BSTR: u32 byte count of its UTF-16 text (0xFFFFFFFF for a null BSTR), the code units.
    void Bstr(BSTR b);
    // u16 vt, then the value (a by-reference VARIANT as the value it points to, the VT_BYREF bit
    // kept). Objects go through the handle function; a type the wire cannot carry throws
    // CWireError.
    void Variant(const VARIANT& v);

    const std::vector<std::uint8_t>& Data() const { return m_buf; }
    // The frame: length prefix and the bytes.
    std::vector<std::uint8_t> Frame() const;

private:
    void Value(VARTYPE vt, const void* p, int nDepth);
    void Array(SAFEARRAY* psa, VARTYPE vtElem, int nDepth);
    void VariantAt(const VARIANT& v, int nDepth);

    std::vector<std::uint8_t> m_buf;
    HandleOut m_handles;
};

class CWireReader {
public:
    CWireReader(const std::uint8_t* p, std::size_t n, HandleIn handles = nullptr)
        : m_p(p), m_end(p + n), m_handles(std::move(handles)) {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64();
    std::string String();
    // A new BSTR (null for the null form) owned by the caller.
    BSTR Bstr();
    // A new VARIANT owned by the caller. A by-reference VARIANT arrives as the value it points
    // to: *pvtByRef (when given) is the sender's by-reference type (VT_BYREF | ...), or 0 for a
    // plain value; without pvtByRef a by-reference value is a fault.
    VARIANT Variant(VARTYPE* pvtByRef = nullptr);
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }
    bool AtEnd() const { return m_p == m_end; }
    void ExpectEnd() const {
        if (m_p != m_end) throw CWireError("trailing bytes in a frame");
    }

private:
    const std::uint8_t* Take(std::size_t n);
    VARIANT VariantAt(int nDepth, VARTYPE* pvtByRef);
    // Reads a value of the type into the VARIANT (which must be VT_EMPTY).
    void Value(VARTYPE vt, VARIANT& out, int nDepth);
    SAFEARRAY* Array(VARTYPE vtElem, int nDepth);
    IUnknown* Object(bool bDispatch);

    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    HandleIn m_handles;
};

// Whether the element type can travel on the wire (in a VARIANT, a SAFEARRAY or by reference).
bool IsWireType(VARTYPE vt);

}  // namespace kvremote
