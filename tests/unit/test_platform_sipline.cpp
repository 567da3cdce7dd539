/*
 * Checks the text side of a phone line reached through a SIP engine, working on fixed strings
 * alone. Bytes go through NetstringReader, which cuts them into payloads and is the one object
 * here that carries state from call to call. ParseEngineMessage turns one JSON payload into an
 * event or a response, with SplitSipStatus covering the number at the start of a reason, and
 * EngineCommandJson builds the text for the other direction. ParsePortSetting decides earlier
 * still whether a setting names a serial device or an engine's host and port. Most tests walk a
 * table of cases, so a new rule usually means a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lineport.h"
#include "platform/sipprotocol.h"

namespace platform {
namespace {

using Frames = std::vector<std::string>;

// A netstring is the payload's byte count in decimal, a colon, the payload and a comma, so the
// reader finds the end by counting and never by searching the payload.
TEST(EngineNetstrings, FramesInPiecesAndSeveralInOneRead) {
  EXPECT_EQ(NetstringEncode("{\"a\":1}"), "7:{\"a\":1},");
  EXPECT_EQ(NetstringEncode(""), "0:,");

  NetstringReader reader;
  Frames frames;
  // One frame in three pieces, cut inside the length, inside the payload
  // and before the comma.
  for (const char* piece : {"1", "1:hello", " world"}) {
    // An unfinished frame is no error: Feed returns true and gives nothing until the comma
    // arrives. The pieces join to "11:hello world", whose payload is exactly 11 bytes.
    ASSERT_TRUE(reader.Feed(piece, &frames));
    EXPECT_TRUE(frames.empty()) << piece;
  }
  ASSERT_TRUE(reader.Feed(",", &frames));
  EXPECT_EQ(frames, Frames{"hello world"});
  // With the comma taken, no byte of the finished frame stays buffered to be mistaken for the next
  // length.
  EXPECT_EQ(reader.Pending(), 0u);

  // Three frames and the start of a fourth in one read; an empty frame
  // and a payload holding ":" and "," count as any other.
  frames.clear();
  // The third payload, "a:b,c", is 5 bytes long, so its own colon and comma are passed over by
  // count. The last two payload bytes, "ne", must wait in the reader for the next call.
  ASSERT_TRUE(reader.Feed("3:abc,0:,5:a:b,c,4:ne", &frames));
  EXPECT_EQ(frames, (Frames{"abc", "", "a:b,c"}));
  ASSERT_TRUE(reader.Feed("xt,", &frames));
  // Looking only at the last element makes this hold whether or not the three earlier frames are
  // still in the vector.
  EXPECT_EQ(frames.back(), "next");
}

TEST(EngineNetstrings, BrokenStreamsStopTheReader) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t good_frames;  // frames given before the fault
  };
  // Each row breaks one step of the framing. In "3:abcd," the byte after three payload bytes is
  // "d" where the comma belongs. "17:" fails at the length, before any payload arrives, and the
  // ten digits fail without waiting for a colon, so a bad length cannot make the reader go on
  // buffering.
  const Case cases[] = {
      {"a length that is not a number", "3:abc,x3:abc,", 1},
      {"no length", ":abc,", 0},
      {"no comma after the payload", "3:abcd,", 0},
      {"longer than the bound", "17:", 0},
      {"a length of ten digits", "1234567890", 0},
      {"a JSON object without framing", "{\"event\":true}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed reader stays failed, so every case needs a fresh one. The bound of 16 makes 17 the
    // smallest length that is refused.
    NetstringReader reader(16);
    Frames frames;
    EXPECT_FALSE(reader.Feed(c.bytes, &frames));
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.Error().empty());
    // Frames completed before the fault are still delivered although Feed returns false: the first
    // row yields "abc" and then fails at the "x". A caller must therefore handle the frames even
    // after a false result.
    EXPECT_EQ(frames.size(), c.good_frames);
    // Nothing more is taken once the framing is lost.
    EXPECT_FALSE(reader.Feed("2:ok,", &frames));
    EXPECT_EQ(frames.size(), c.good_frames);
  }
  NetstringReader reader(16);
  Frames frames;
  EXPECT_TRUE(reader.Feed("16:0123456789abcdef,", &frames));  // at the bound is fine
  // The reader has just taken a full frame of 16 bytes, which shows that the bound applies to each
  // frame and not to the total.
  EXPECT_FALSE(reader.Feed("17:", &frames));
  EXPECT_EQ(reader.Error(), "The engine sent a frame of 17 bytes; at most 16 are taken.");
}

// Messages as baresip 1.0 sent them to us.
TEST(EngineMessages, EventsAsTheEngineSendsThem) {
  using K = SipEvent::Kind;
  struct Case {
    const char* json;
    K kind;
    // The id stays empty for registration events, which belong to no call. The URI comes from the
    // "peeruri" key only: the last row carries "peer" instead and expects an empty string.
    std::string call_id, peer_uri, peer_name;
    bool incoming;
    // Zero means that "param" did not begin with a status.
    int status;
    // What is left of "param" after the status: "486 Rejected" gives 486 and "Rejected". Without a
    // status the whole text is kept, even where it is a URI, as in the ringing rows.
    std::string reason;
  };
  // An event type without a kind of its own, such as CALL_RTCP, still parses: it becomes kOther
  // with its remaining fields filled in, so extra events from the engine are not errors.
  const Case cases[] = {
      {R"({"event":true,"type":"CALL_RINGING","class":"call","accountaor":"sip:telvox@127.0.0.1:15062","direction":"outgoing","peeruri":"sip:far@127.0.0.1:15062","id":"3c538da3f7609283","param":"sip:far@127.0.0.1:15062"})",
       K::kCallRinging, "3c538da3f7609283", "sip:far@127.0.0.1:15062", "", false, 0, "sip:far@127.0.0.1:15062"},
      {R"({"event":true,"type":"CALL_PROGRESS","class":"call","accountaor":"sip:telvox@127.0.0.1:15062","direction":"outgoing","peeruri":"sip:early@127.0.0.1:15062","id":"69091356aba56422","param":"sip:early@127.0.0.1:15062"})",
       K::kCallProgress, "69091356aba56422", "sip:early@127.0.0.1:15062", "", false, 0, "sip:early@127.0.0.1:15062"},
      {R"({"event":true,"type":"CALL_ESTABLISHED","class":"call","accountaor":"sip:telvox@127.0.0.1:15062","direction":"outgoing","peeruri":"sip:far@127.0.0.1:15062","id":"3c538da3f7609283","param":"sip:far@127.0.0.1:15062"})",
       K::kCallEstablished, "3c538da3f7609283", "sip:far@127.0.0.1:15062", "", false, 0, "sip:far@127.0.0.1:15062"},
      {R"({"event":true,"type":"CALL_CLOSED","class":"call","accountaor":"sip:telvox@127.0.0.1:15062","direction":"outgoing","peeruri":"sip:busy@127.0.0.1:15062","id":"b86e64ce0c49b22e","param":"486 Rejected"})",
       K::kCallClosed, "b86e64ce0c49b22e", "sip:busy@127.0.0.1:15062", "", false, 486, "Rejected"},
      {R"({"event":true,"type":"CALL_CLOSED","class":"call","accountaor":"sip:telvox@127.0.0.1:15062","direction":"outgoing","peeruri":"sip:5551234@127.0.0.1:15062","id":"74855645fb2ca54d","param":"404 Not Found"})",
       K::kCallClosed, "74855645fb2ca54d", "sip:5551234@127.0.0.1:15062", "", false, 404, "Not Found"},
      {R"({"event":true,"type":"CALL_CLOSED","class":"call","accountaor":"sip:telvox@127.0.0.1:15060","direction":"outgoing","peeruri":"sip:far@127.0.0.1:15062","id":"3c538da3f7609283","param":"Connection reset by peer"})",
       K::kCallClosed, "3c538da3f7609283", "sip:far@127.0.0.1:15062", "", false, 0, "Connection reset by peer"},
      {R"({"event":true,"type":"CALL_INCOMING","class":"call","accountaor":"sip:telvox@127.0.0.1:15062","direction":"incoming","peeruri":"sip:far@127.0.0.1:15062","peerdisplayname":"Telvox b","id":"7341ace6cf3923e6","param":"sip:far@127.0.0.1:15062"})",
       K::kCallIncoming, "7341ace6cf3923e6", "sip:far@127.0.0.1:15062", "Telvox b", true, 0, "sip:far@127.0.0.1:15062"},
      {R"({"event":true,"type":"REGISTER_FAIL","class":"register","accountaor":"sip:reg2@127.0.0.1:15062","param":"501 Not Implemented"})",
       K::kRegisterFail, "", "", "", false, 501, "Not Implemented"},
      {R"({"event":true,"type":"REGISTERING","class":"register","accountaor":"sip:reg2@127.0.0.1:15062"})",
       K::kRegistering, "", "", "", false, 0, ""},
      {R"({"event":true,"type":"CALL_LOCAL_SDP","class":"other","accountaor":"sip:telvox@127.0.0.1:15062","direction":"outgoing","peeruri":"sip:far@127.0.0.1:15062","param":"offer"})",
       K::kOther, "", "sip:far@127.0.0.1:15062", "", false, 0, "offer"},
      {R"({"event":true,"type":"CALL_RTCP","class":"call","accountaor":"sip:telvox@127.0.0.1:15060","direction":"outgoing","peeruri":"sip:far@127.0.0.1:15062","id":"3c538da3f7609283","param":"audio","rtcp_stats":{"tx":{"sent":0,"lost":0,"jit":0},"rx":{"sent":0,"lost":0,"jit":0},"rtt":0}})",
       K::kOther, "3c538da3f7609283", "sip:far@127.0.0.1:15062", "", false, 0, "audio"},
      // The form of baresip's own documentation: "event" as a string.
      {R"({"event":"true","class":"call","type":"CALL_CLOSED","param":"Connection reset by peer","direction":"incoming","peer":"sip:bob@biloxy.com","id":"73a12546589651f8"})",
       K::kCallClosed, "73a12546589651f8", "", "", true, 0, "Connection reset by peer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    const auto message = ParseEngineMessage(c.json, &error);
    // ASSERT rather than EXPECT, because the lines below dereference the result; a failure here
    // ends the whole test, including the rows still to come.
    ASSERT_TRUE(message) << error;
    // The event part is read only once the kind says that the message holds one.
    ASSERT_EQ(message->kind, EngineMessage::Kind::kEvent);
    const SipEvent& e = message->event;
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.call_id, c.call_id);
    EXPECT_EQ(e.peer_uri, c.peer_uri);
    EXPECT_EQ(e.peer_name, c.peer_name);
    EXPECT_EQ(e.incoming, c.incoming);
    EXPECT_EQ(e.sip_status, c.status);
    EXPECT_EQ(e.reason, c.reason);
  }
}

TEST(EngineMessages, ResponsesAndWhatIsNoMessage) {
  std::string error;
  auto r = ParseEngineMessage(
      R"({"response":true,"ok":true,"data":"sip:telvox@127.0.0.1:15062: Answering incoming call\n","token":"a1"})",
      &error);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, EngineMessage::Kind::kResponse);
  EXPECT_TRUE(r->response.ok);
  EXPECT_EQ(r->response.token, "a1");
  EXPECT_EQ(r->response.data, "sip:telvox@127.0.0.1:15062: Answering incoming call\n");
  // Escapes as the engine writes them.
  r = ParseEngineMessage(R"({"response":true,"ok":false,"data":"\u001B[31mERR\u001B[;m x86_64\/linux","token":"7"})",
                         &error);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->response.ok);
  EXPECT_EQ(r->response.data, "\x1b[31mERR\x1b[;m x86_64/linux");

  // Valid JSON is not enough: an array, a bare string and an object that is neither event nor
  // response are refused too. The last entry holds the byte 0xff, which cannot occur in UTF-8.
  for (const char* bad : {"", "[1,2]", "{\"event\":true", "{\"command\":\"dial\"}", "\"text\"", "{\"a\":\"\xff\"}"}) {
    SCOPED_TRACE(bad);
    // Cleared each time so that the message of an earlier round cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(ParseEngineMessage(bad, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(EngineMessages, StatusAtTheStartOfAReason) {
  struct Case {
    const char* text;
    int status;
    const char* reason;
  };
  // A status is exactly three digits, ended by a space or the end of the text, and below 700.
  // "4860 x" has a fourth digit and "700 Nonsense" is out of range, so both give 0 and keep their
  // text whole.
  const Case cases[] = {
      {"486 Busy Here", 486, "Busy Here"}, {"600 Busy Everywhere", 600, "Busy Everywhere"},
      {"503", 503, ""},                    {"Connection refused", 0, "Connection refused"},
      {"4860 x", 0, "4860 x"},             {"700 Nonsense", 0, "700 Nonsense"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(SplitSipStatus(c.text, &reason), c.status) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
  EXPECT_TRUE(IsBusyStatus(486));
  EXPECT_TRUE(IsBusyStatus(600));
  // Other failures must not count as busy, not even the nearby 480 and 603, nor 0, which stands
  // for no status at all.
  for (int other : {0, 404, 480, 503, 603}) {
    EXPECT_FALSE(IsBusyStatus(other)) << other;
  }
}

TEST(EngineMessages, CommandsAsJson) {
  // Whole strings are compared, so the order of the keys and the absence of spaces are fixed as
  // well.
  EXPECT_EQ(EngineCommandJson("dial", "5551234", "1"), R"({"command":"dial","params":"5551234","token":"1"})");
  // Empty parameters leave the "params" key out altogether instead of sending an empty string.
  EXPECT_EQ(EngineCommandJson("hangup", "", "2"), R"({"command":"hangup","token":"2"})");
  // Quotes and backslashes cannot leave the string.
  EXPECT_EQ(EngineCommandJson("dial", "a\"b\\c", "3"), R"({"command":"dial","params":"a\"b\\c","token":"3"})");
}

TEST(PortLines, WhatTheVariableNames) {
  using K = PortLine::Kind;
  struct Case {
    const char* value;
    K kind;
    // The device for kSerial and the host for kSipEngine, without the brackets of an IPv6 address;
    // not compared for kInvalid.
    std::string device_or_host;
    int port;
    std::string error_part;  // for kInvalid: a part of the message
  };
  // Blanks around the value are dropped, the prefix matches in any case, and an empty value
  // selects the default device. Only "baresip" alone or followed by a colon means the engine, so
  // "baresipx:1" remains a device name. The port of twenty digits would overflow a 64-bit integer
  // and must still be reported as out of range.
  const Case cases[] = {
      {"", K::kSerial, "/dev/ttyS0", 0, ""},
      {"/dev/ttyACM0", K::kSerial, "/dev/ttyACM0", 0, ""},
      {"  /dev/ttyUSB1 ", K::kSerial, "/dev/ttyUSB1", 0, ""},
      {"baresip:127.0.0.1:4444", K::kSipEngine, "127.0.0.1", 4444, ""},
      {"BareSIP:localhost:65535", K::kSipEngine, "localhost", 65535, ""},
      {" baresip:pbx.example.org:1 ", K::kSipEngine, "pbx.example.org", 1, ""},
      {"baresip:[::1]:4444", K::kSipEngine, "::1", 4444, ""},
      {"baresip:[fe80::1%eth0]:4444", K::kSipEngine, "fe80::1%eth0", 4444, ""},
      {"baresipx:1", K::kSerial, "baresipx:1", 0, ""},
      {"baresip", K::kInvalid, "", 0, "the address is missing (Telvox does not start baresip; start it first)"},
      {"baresip:", K::kInvalid, "", 0, "the address is missing"},
      {"baresip:127.0.0.1", K::kInvalid, "", 0, "the port is missing"},
      {"baresip:127.0.0.1:", K::kInvalid, "", 0, "the port is missing"},
      {"baresip::4444", K::kInvalid, "", 0, "the host is missing"},
      {"baresip:127.0.0.1:0", K::kInvalid, "", 0, "the port \"0\" is not a number from 1 to 65535"},
      {"baresip:127.0.0.1:65536", K::kInvalid, "", 0, "the port \"65536\" is not a number"},
      {"baresip:127.0.0.1:99999999999999999999", K::kInvalid, "", 0, "is not a number from 1 to 65535"},
      {"baresip:127.0.0.1:44a4", K::kInvalid, "", 0, "the port \"44a4\" is not a number"},
      {"baresip:::1:4444", K::kInvalid, "", 0, "an IPv6 address is written in brackets"},
      {"baresip:[::1:4444", K::kInvalid, "", 0, "is not closed"},
      {"baresip:[::1]4444", K::kInvalid, "", 0, "must follow the \"]\""},
      {"baresip:[localhost]:4444", K::kInvalid, "", 0, "only an IPv6 address"},
      {"baresip:my host:4444", K::kInvalid, "", 0, "\"my host\" is not a host name or address"},
      {"baresip:a/b:4444", K::kInvalid, "", 0, "is not a host name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const PortLine line = ParsePortSetting("TELVOX_COM1", c.value, "/dev/ttyS0");
    EXPECT_EQ(line.kind, c.kind);
    // Only the fields that belong to the kind are compared; the others are left unchecked.
    if (c.kind == K::kSerial) {
      EXPECT_EQ(line.device, c.device_or_host);
    }
    if (c.kind == K::kSipEngine) {
      EXPECT_EQ(line.host, c.device_or_host);
      EXPECT_EQ(line.port, c.port);
    }
    if (c.kind == K::kInvalid) {
      EXPECT_NE(line.error.find(c.error_part), std::string::npos) << line.error;
      // rfind with position 0 can match only at the start, so this tests that the message begins
      // with the variable's name.
      EXPECT_EQ(line.error.rfind("TELVOX_COM1=", 0), 0u) << line.error;
      EXPECT_NE(line.error.find("for example baresip:127.0.0.1:4444."), std::string::npos) << line.error;
    }
  }
  // One message is pinned in full, with another variable name, to show that the name and the value
  // are both repeated to the user.
  EXPECT_EQ(ParsePortSetting("TELVOX_COM2", "baresip:127.0.0.1", "").error,
            "TELVOX_COM2=baresip:127.0.0.1 names no SIP line: the port is missing. Write baresip:HOST:PORT "
            "with the address that baresip's ctrl_tcp module listens on, for example baresip:127.0.0.1:4444.");
}

}  // namespace
}  // namespace platform
