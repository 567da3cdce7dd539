#pragma once
// The control protocol of the SIP engine (baresip's ctrl_tcp module):
// netstrings ("LENGTH:BYTES,") carrying one JSON object each, commands
// from us, responses and events from the engine. Plain functions and a
// reader without any socket, so the tests and the fuzz target call them
// directly.
//
// What baresip 1.0 sends, as seen on the wire (one frame each):
//
//   a response, to every command, carrying its token:
//     {"response":true,"ok":true,"data":"","token":"1"}
//     {"response":true,"ok":true,"data":"sip:telvox@127.0.0.1:15062: Answering incoming call\n","token":"2"}
//     {"response":true,"ok":false,"data":"command not found (nosuch)\n","token":"3"}
//   events (class "call", "register" or "other"):
//     {"event":true,"type":"CALL_LOCAL_SDP","class":"other","accountaor":"sip:telvox@127.0.0.1:15062",
//      "direction":"outgoing","peeruri":"sip:5551234@127.0.0.1:15062","param":"offer"}
//     {"event":true,"type":"CALL_RINGING","class":"call","accountaor":"sip:telvox@127.0.0.1:15062",
//      "direction":"outgoing","peeruri":"sip:5551234@127.0.0.1:15062","id":"3c538da3f7609283",
//      "param":"sip:5551234@127.0.0.1:15062"}
//     CALL_PROGRESS (183 with early media) and CALL_ESTABLISHED: the same fields
//     {"event":true,"type":"CALL_CLOSED", ... ,"id":"3c538da3f7609283","param":"486 Rejected"}
//        param: "404 Not Found", "Connection reset by peer" (the far end hung
//        up), "Connection reset by user" (we hung up), "Connection refused"
//     {"event":true,"type":"CALL_INCOMING","class":"call","accountaor":"sip:telvox@127.0.0.1:15062",
//      "direction":"incoming","peeruri":"sip:5551234@127.0.0.1:15062","peerdisplayname":"Far End",
//      "id":"24bbc606f28ac6af","param":"sip:5551234@127.0.0.1:15062"}
//     {"event":true,"type":"REGISTERING","class":"register","accountaor":"sip:reg@127.0.0.1:15062"}
//     {"event":true,"type":"REGISTER_FAIL","class":"register","accountaor":"sip:reg@127.0.0.1:15062",
//      "param":"501 Not Implemented"}
//     also CALL_REMOTE_SDP, CALL_RTPESTAB, CALL_RTCP (with "rtcp_stats"),
//     CALL_DTMF_START ("param":"1") and CALL_DTMF_END, of no use to us.
//   Events come in the order things happened, so an event can arrive before
//   the response to the command that caused it. Version 1.0 has no
//   CALL_OUTGOING event (later versions send one); an outgoing call shows
//   first as the dial's response and CALL_LOCAL_SDP "offer" without an id.
//   JSON strings may escape "/" ("\/") and control bytes ("\u001B").
//
// The commands (the "menu" module's), each {"command":...,"params":...,"token":...}:
//   "dial" URI-or-number  the engine completes a number with the account's
//                         domain; without params it redials the last number,
//                         so an empty target is never sent
//   "accept"              answers the incoming call
//   "hangup"              ends the current call; on a ringing incoming call
//                         the caller gets "486 Rejected"
//   "sndcode" DIGITS      sends the digits as tones (0-9 * # A-D) in a call
//   "callfind" ID         makes the call with that id the current one
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest frame taken from the engine; its largest answers (a list of
// accounts) are a few kilobytes.
constexpr std::size_t kMaxEngineFrame = 65536;

// "LENGTH:PAYLOAD,".
std::string NetstringEncode(std::string_view payload);

// Splits the bytes of a stream into netstring payloads. A frame may come in
// pieces and several may come in one read. A malformed stream (a length
// that is not digits, a frame longer than the bound, a frame not ended by
// ",") stops the reader for good: the stream has lost its framing.
class NetstringReader {
 public:
  explicit NetstringReader(std::size_t max_length = kMaxEngineFrame) : max_length_(max_length) {}
  // Appends the bytes and moves the payloads they complete to *frames, in
  // order. False, with a sentence in Error(), when the stream is
  // malformed (the frames before the fault are still given).
  bool Feed(std::string_view bytes, std::vector<std::string>* frames);
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // Bytes of an unfinished frame waiting for the rest.
  std::size_t Pending() const { return buffer_.size(); }

 private:
  std::size_t max_length_;
  std::string buffer_;
  std::string error_;
};

// One event of the engine, with the fields Telvox uses.
struct SipEvent {
  enum class Kind {
    kOther,            // an event we have no use for (SDP, RTP, RTCP, tones, ...)
    kCallOutgoing,     // CALL_OUTGOING (later versions of the engine)
    kCallRinging,      // CALL_RINGING: the far end rings (180)
    kCallProgress,     // CALL_PROGRESS: early media (183)
    kCallEstablished,  // CALL_ESTABLISHED: answered
    kCallClosed,       // CALL_CLOSED: ended, refused or failed; see status and reason
    kCallIncoming,     // CALL_INCOMING: someone calls us
    kRegistering,      // REGISTERING
    kRegisterOk,       // REGISTER_OK
    kRegisterFail,     // REGISTER_FAIL: see status and reason
  };
  Kind kind = Kind::kOther;
  std::string type;          // as sent: "CALL_CLOSED"
  std::string event_class;   // "call", "register", "other"
  std::string call_id;       // "id"; empty when the event has none
  std::string account;       // "accountaor": our account
  std::string peer_uri;      // "peeruri": the far end
  std::string peer_name;     // "peerdisplayname": the far end's display name
  bool incoming = false;     // "direction" is "incoming"
  std::string param;         // "param" as sent
  // For CALL_CLOSED and REGISTER_FAIL: the SIP status at the start of
  // param ("486 Rejected": 486 and "Rejected"), or 0 and the whole param
  // as the reason when it holds none ("Connection reset by peer").
  int sip_status = 0;
  std::string reason;
};

// The engine's answer to one command.
struct EngineResponse {
  bool ok = false;
  std::string data;   // what the command printed; the reason when not ok
  std::string token;  // the command's token
};

struct EngineMessage {
  enum class Kind { kEvent, kResponse };
  Kind kind = Kind::kEvent;
  SipEvent event;           // for kEvent
  EngineResponse response;  // for kResponse
};

// Reads one frame's JSON. nullopt, with a sentence in *error, for text that
// is not a JSON object, or an object that is neither an event nor a
// response.
std::optional<EngineMessage> ParseEngineMessage(std::string_view json, std::string* error);

// The SIP status at the start of a reason text ("486 Rejected" gives 486
// and "Rejected"); 0 and the text itself when it does not start with three
// digits and a blank.
int SplitSipStatus(const std::string& text, std::string* reason);

// A busy answer: 486 Busy Here or 600 Busy Everywhere.
bool IsBusyStatus(int sip_status);

// The JSON of a command; params left out when empty.
std::string EngineCommandJson(const std::string& command, const std::string& params, const std::string& token);

}  // namespace platform
