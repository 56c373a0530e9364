#pragma once
// Framing of the server connection: every unit on the wire is a frame, a 4-byte big-endian
// length followed by that many bytes. A receiver appends whatever arrives to a FrameBuffer and
// takes the complete frames out of it, so two messages that arrive together are two messages,
// and a message split over two arrivals is still one.
#include <QByteArray>

namespace orvo::net {

class FrameBuffer {
public:
    // The largest payload either side accepts. A longer length field means a peer that does not
    // speak this protocol: the buffer fails and stays failed.
    static constexpr int MaxPayload = 1 << 20;
    static constexpr int HeaderSize = 4;

    // Lowers (or restores) the largest payload this buffer accepts from now on; a frame whose
    // length field is larger fails the buffer as soon as its header is in, before its body is
    // waited for.
    void setMaxPayload(int bytes) { m_maxPayload = bytes; }
    int maxPayload() const { return m_maxPayload; }

    // The frame that carries `payload` (length field and payload).
    static QByteArray frame(const QByteArray& payload);

    void append(const QByteArray& bytes);
    // Takes the next complete payload out of the buffer; false when none is complete yet
    // (or the buffer failed).
    bool next(QByteArray* payload);
    bool failed() const { return m_failed; }
    int pendingBytes() const { return int(m_data.size() - m_pos); }
    void clear();

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
    int m_maxPayload = MaxPayload;
    bool m_failed = false;
};

}  // namespace orvo::net
