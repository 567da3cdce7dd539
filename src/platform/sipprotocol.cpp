/*
 * Translates between the engine's byte stream and typed messages, without any I/O. Incoming bytes
 * pass through NetstringReader, which keeps unfinished frames between calls, and each payload then
 * goes to ParseEngineMessage, which fills either the event or the response part. Outgoing commands
 * take the reverse path, through EngineCommandJson and then NetstringEncode. Bad framing stops a
 * reader for good, whereas bad JSON costs only its own frame.
 */
#include "platform/sipprotocol.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Digits a frame's length may have: enough for any bound we set.
constexpr std::size_t kMaxLengthDigits = 9;

using Json = nlohmann::json;

// A missing field and one of another type both give "", so an unexpected message cannot make get
// throw.
std::string StringField(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

// "event" and "response" are true in what baresip sends; its own
// documentation shows the string "true", so both are taken.
bool FlagField(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return it->is_string() && it->get<std::string>() == "true";
}

// Matches the whole name, case included. Other names, such as CALL_RTCP, become kOther, and the
// event still carries the name in type.
SipEvent::Kind KindOf(const std::string& type) {
  using K = SipEvent::Kind;
  static const struct {
    const char* type;
    K kind;
  } kTable[] = {
      {"CALL_OUTGOING", K::kCallOutgoing},       {"CALL_RINGING", K::kCallRinging},
      {"CALL_PROGRESS", K::kCallProgress},       {"CALL_ESTABLISHED", K::kCallEstablished},
      {"CALL_CLOSED", K::kCallClosed},           {"CALL_INCOMING", K::kCallIncoming},
      {"REGISTERING", K::kRegistering},          {"REGISTER_OK", K::kRegisterOk},
      {"REGISTER_FAIL", K::kRegisterFail},
  };
  for (const auto& row : kTable)
    if (type == row.type) return row.kind;
  return K::kOther;
}

}  // namespace

// The length counts bytes, not characters: "abc" becomes "3:abc,".
std::string NetstringEncode(std::string_view payload) {
  std::string frame = std::to_string(payload.size());
  frame += ':';
  frame.append(payload);
  frame += ',';
  return frame;
}

// Takes as many whole frames as the buffer holds. Given "3:abc,2:h" it delivers "abc" and keeps
// "2:h"; a later "i," completes "hi".
bool NetstringReader::Feed(std::string_view bytes, std::vector<std::string>* frames) {
  if (Failed()) return false;
  buffer_.append(bytes);
  std::size_t at = 0;
  // The non-empty error_ is what makes Failed() true and every later Feed return at once.
  const auto fail = [&](const std::string& why) {
    error_ = why;
    buffer_.clear();
    return false;
  };
  for (;;) {
    const std::size_t colon = buffer_.find(':', at);
    const std::size_t digits_end = colon == std::string::npos ? buffer_.size() : colon;
    // Checked even before a colon has arrived, so a stream that is not netstrings is refused at
    // its first wrong byte.
    for (std::size_t i = at; i < digits_end; ++i) {
      if (buffer_[i] < '0' || buffer_[i] > '9') return fail("The engine sent a frame whose length is not a number.");
    }
    // Nine digits at most keep std::stoul within range and stop an endless run of digits from
    // filling the buffer.
    if (digits_end - at > kMaxLengthDigits) return fail("The engine sent a frame longer than the longest taken.");
    if (colon == std::string::npos) break;  // the length is not complete yet
    if (colon == at) return fail("The engine sent a frame without a length.");
    const std::size_t length = std::stoul(buffer_.substr(at, colon - at));
    // Refused on the length alone, before any of the payload is waited for.
    if (length > max_length_) {
      return fail("The engine sent a frame of " + std::to_string(length) + " bytes; at most " +
                  std::to_string(max_length_) + " are taken.");
    }
    const std::size_t end = colon + 1 + length;  // where the "," must stand
    // Equal sizes mean the payload is there but its comma is not: "3:abc" has end 5 and size 5, so
    // it waits.
    if (buffer_.size() <= end) break;            // the frame is not complete yet
    if (buffer_[end] != ',') return fail("The engine sent a frame that does not end with a comma.");
    frames->push_back(buffer_.substr(colon + 1, length));
    at = end + 1;
  }
  // Whole frames are removed in one go; the rest begins with a length, which is where the next
  // Feed starts.
  buffer_.erase(0, at);
  return true;
}

int SplitSipStatus(const std::string& text, std::string* reason) {
  // The size test comes first so that the indexing stays in range. The blank after the digits
  // matters: "4860 x" is no status, while a bare "486" is one with an empty reason.
  const bool has_status = text.size() >= 3 && text[0] >= '1' && text[0] <= '6' && text[1] >= '0' &&
                          text[1] <= '9' && text[2] >= '0' && text[2] <= '9' &&
                          (text.size() == 3 || text[3] == ' ');
  if (!has_status) {
    if (reason) *reason = text;
    return 0;
  }
  if (reason) *reason = text.size() > 4 ? text.substr(4) : "";
  return (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

bool IsBusyStatus(int sip_status) { return sip_status == 486 || sip_status == 600; }

std::optional<EngineMessage> ParseEngineMessage(std::string_view json, std::string* error) {
  // With exceptions turned off, text that does not parse gives a discarded value, tested next.
  const Json object = Json::parse(json.begin(), json.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    if (error) *error = "The engine sent a message that is not a JSON object.";
    return std::nullopt;
  }
  EngineMessage message;
  if (FlagField(object, "response")) {
    message.kind = EngineMessage::Kind::kResponse;
    message.response.ok = FlagField(object, "ok");
    message.response.data = StringField(object, "data");
    message.response.token = StringField(object, "token");
    return message;
  }
  if (!FlagField(object, "event")) {
    if (error) *error = "The engine sent a message that is neither an event nor a response.";
    return std::nullopt;
  }
  message.kind = EngineMessage::Kind::kEvent;
  SipEvent& event = message.event;
  event.type = StringField(object, "type");
  event.kind = KindOf(event.type);
  event.event_class = StringField(object, "class");
  event.call_id = StringField(object, "id");
  event.account = StringField(object, "accountaor");
  event.peer_uri = StringField(object, "peeruri");
  event.peer_name = StringField(object, "peerdisplayname");
  event.incoming = StringField(object, "direction") == "incoming";
  event.param = StringField(object, "param");
  // Done for events of every kind. A ringing event's param is a SIP address, so it gives status 0
  // and the whole address as reason; look at kind before using either.
  event.sip_status = SplitSipStatus(event.param, &event.reason);
  return message;
}

// Quotes and control bytes are escaped by the JSON library. "dial", "5551234" and "1" give
// {"command":"dial","params":"5551234","token":"1"}.
std::string EngineCommandJson(const std::string& command, const std::string& params, const std::string& token) {
  Json object = Json::object();
  object["command"] = command;
  if (!params.empty()) object["params"] = params;
  if (!token.empty()) object["token"] = token;
  // Bytes that are not UTF-8 are replaced rather than thrown about.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
