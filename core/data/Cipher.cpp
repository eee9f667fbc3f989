/*
 * Turns text into Base64 cipher text and back. encode_text passes its text through cp1252::encode,
 * cfb8Encrypt and base64Encode, and decode_text takes the same road backwards. Each CFB pass
 * builds its own FeedbackCipher, so nothing carries over between calls. For each byte a pass takes
 * keystream() first and then calls shift() with the cipher byte; both directions must feed the
 * same bytes into the register, or decryption parts from encryption.
 */
#include "Cipher.h"

#include "Cp1252.h"

#include <cryptopp/des.h>
#include <cryptopp/misc.h>
#include <cryptopp/sha.h>
#include <cryptopp/twofish.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the index of a character in `alphabet`, so the ranges must follow that table's order: 'b'
// gives 27 and '0' gives 52. '=' also yields -1 here, which is why base64Decode tests for it
// first.
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// A block cipher keyed from the passphrase digest, wiped when it goes out of scope.
class FeedbackCipher {
public:
    // SHA-1 gives 20 bytes: DES takes the first 8 of them as its key, Twofish takes all 20. Both
    // are set up for encryption even when decrypting, since CFB just XORs the data with the
    // encrypted register.
    FeedbackCipher(cipher::Kind kind, const QByteArray& passphrase)
    {
        CryptoPP::SecByteBlock digest(CryptoPP::SHA1::DIGESTSIZE);
        CryptoPP::SHA1().CalculateDigest(
            digest, reinterpret_cast<const CryptoPP::byte*>(passphrase.constData()), passphrase.size());
        if (kind == cipher::Kind::Des) {
            auto des = std::make_unique<CryptoPP::DES::Encryption>();
            des->SetKey(digest, CryptoPP::DES::DEFAULT_KEYLENGTH);
            block = std::move(des);
        } else {
            // The 160-bit key is extended with zero bytes to 192 bits by the Twofish key schedule.
            CryptoPP::SecByteBlock key(24);
            std::fill(key.begin(), key.end(), 0);
            // This must follow the fill: bytes 0 to 19 come from the digest and 20 to 23 stay
            // zero.
            std::copy(digest.begin(), digest.end(), key.begin());
            auto twofish = std::make_unique<CryptoPP::Twofish::Encryption>();
            twofish->SetKey(key, key.size());
            block = std::move(twofish);
        }
        const unsigned size = block->BlockSize();
        reg.New(size);
        out.New(size);
        std::fill(reg.begin(), reg.end(), 0);
        block->ProcessBlock(reg); // initial vector: E(0)
    }

    // One step of CFB-8; `cipherByte` is what enters the shift register.
    CryptoPP::byte keystream()
    {
        // The result goes to `out` because the register has to stay whole for shift(); just the
        // first byte of the block is used.
        block->ProcessBlock(reg, out);
        return out[0];
    }
    void shift(CryptoPP::byte cipherByte)
    {
        std::memmove(reg.begin(), reg.begin() + 1, reg.size() - 1);
        reg[reg.size() - 1] = cipherByte;
    }

private:
    std::unique_ptr<CryptoPP::BlockTransformation> block;
    CryptoPP::SecByteBlock reg;
    CryptoPP::SecByteBlock out;
};

}

namespace cipher {

QByteArray base64Encode(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out.append(alphabet[(v >> 18) & 63]).append(alphabet[(v >> 12) & 63]);
        out.append(alphabet[(v >> 6) & 63]).append(alphabet[v & 63]);
    }
    const qsizetype rest = bytes.size() - i;
    if (rest == 1) {
        const unsigned v = p[i] << 16;
        out.append(alphabet[(v >> 18) & 63]).append(alphabet[(v >> 12) & 63]).append("==");
    } else if (rest == 2) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8);
        out.append(alphabet[(v >> 18) & 63]).append(alphabet[(v >> 12) & 63]);
        out.append(alphabet[(v >> 6) & 63]).append('=');
    }
    return out;
}

QByteArray base64Decode(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    std::array<int, 4> group {};
    int filled = 0;
    for (char c : text) {
        // '=' is stored as -2, so unlike a skipped character it takes up a place in the group.
        const int s = c == '=' ? -2 : sextet(c);
        if (s == -1)
            continue; // outside the alphabet: skipped
        group[filled++] = s;
        if (filled < 4)
            continue;
        filled = 0;
        int data = 0;
        // Counts the sextets before the first '='. QQ== gives 16, 16, -2, -2, so `data` is 2, v is
        // 0x410000 and the one byte 0x41 comes out; with fewer than two sextets nothing does.
        while (data < 4 && group[data] >= 0)
            ++data;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 6) | static_cast<unsigned>(k < data ? group[k] : 0);
        if (data >= 2)
            out.append(static_cast<char>((v >> 16) & 0xFF));
        if (data >= 3)
            out.append(static_cast<char>((v >> 8) & 0xFF));
        if (data == 4)
            out.append(static_cast<char>(v & 0xFF));
    }
    return out; // a trailing group of fewer than four characters is ignored
}

QByteArray cfb8Encrypt(Kind kind, const QByteArray& passphrase, const QByteArray& plain)
{
    FeedbackCipher fc(kind, passphrase);
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto c = static_cast<CryptoPP::byte>(static_cast<CryptoPP::byte>(plain[i]) ^ fc.keystream());
        out[i] = static_cast<char>(c);
        fc.shift(c);
    }
    return out;
}

QByteArray cfb8Decrypt(Kind kind, const QByteArray& passphrase, const QByteArray& cipherText)
{
    FeedbackCipher fc(kind, passphrase);
    QByteArray out(cipherText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cipherText.size(); ++i) {
        // The cipher byte is kept apart from the decrypted one, because shift() needs it to
        // rebuild the register the encrypting side had.
        const auto c = static_cast<CryptoPP::byte>(cipherText[i]);
        out[i] = static_cast<char>(c ^ fc.keystream());
        fc.shift(c);
    }
    return out;
}

QString decode_text(const QByteArray& passphrase, Kind kind, const QByteArray& stored)
{
    if (stored.isEmpty())
        return {};
    return cp1252::decode(cfb8Decrypt(kind, passphrase, base64Decode(stored)));
}

QByteArray encode_text(const QByteArray& passphrase, Kind kind, const QString& plain)
{
    if (plain.isEmpty())
        return {};
    return base64Encode(cfb8Encrypt(kind, passphrase, cp1252::encode(plain)));
}

// Nothing random enters, so equal texts under the same passphrase give equal results.
QString encipherKey(const QByteArray& keyPassphrase, const QString& text)
{
    return QString::fromLatin1(base64Encode(cfb8Encrypt(Kind::Twofish, keyPassphrase, cp1252::encode(text))));
}

}
