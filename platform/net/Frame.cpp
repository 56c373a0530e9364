/*
 * Builds length-prefixed frames and cuts an arriving byte stream back into payloads, with next()
 * only moving m_pos forward and append() removing the bytes already taken.
 */
#include "platform/net/Frame.h"

#include <QtEndian>

namespace orvo::net {

QByteArray FrameBuffer::frame(const QByteArray& payload) {
    QByteArray out(HeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    out.append(payload);
    return out;
}

void FrameBuffer::append(const QByteArray& bytes) {
    if (m_failed)
        return;
    // Drop what was already taken before growing, so a long-lived buffer stays small.
    if (m_pos > 0 && m_pos == m_data.size()) {
        m_data.clear();
        m_pos = 0;
    } else if (m_pos > 4096 && m_pos * 2 > m_data.size()) {
        // Waiting until over half is used up means less is moved than dropped: at m_pos 5000 of
        // 9000, 4000 bytes move.
        m_data.remove(0, m_pos);
        m_pos = 0;
    }
    m_data.append(bytes);
}

bool FrameBuffer::next(QByteArray* payload) {
    if (m_failed || m_data.size() - m_pos < HeaderSize)
        return false;
    const quint32 length = qFromBigEndian<quint32>(m_data.constData() + m_pos);
    if (length > quint32(m_maxPayload)) {
        m_failed = true;
        m_data.clear();
        m_pos = 0;
        return false;
    }
    // A 5-byte payload needs 9 bytes here; until then m_pos stays, and the header is read again
    // next time.
    if (m_data.size() - m_pos - HeaderSize < qsizetype(length))
        return false;
    *payload = m_data.mid(m_pos + HeaderSize, length);
    m_pos += HeaderSize + length;
    return true;
}

void FrameBuffer::clear() {
    m_data.clear();
    m_pos = 0;
    m_failed = false;
}

}  // namespace orvo::net
