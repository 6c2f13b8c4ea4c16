#pragma once

// HTTP/1.1 messages as 8-bit texts for the library's small web service and its
// clients: response and request heads, parsing of requests and responses, byte
// ranges, chunk ends, form URL coding and content types.
//
// Parsers that take a received length never look past it; the others stop at the
// text's terminator. Builders write into the caller's buffer only when the whole
// message fits (with its terminator); otherwise they write an empty text and
// report failure. The date line is per thread.

#include <string>

#include "platform/win/Win32.h"

class CHttpProtocol
{
public:
    enum BodyMode
    {
        BODY_NONE = 0,
        BODY_UNTIL_CLOSE = 1,
        BODY_CHUNKED = 2,
        BODY_LENGTH = 3,
    };

    static int IsGetRequest(const char* text);
    static int IsPostRequest(const char* text);
    static int IsRequest(const char* text);
    static int HasHeaderEnd(const char* text);
    static int GetHeaderLength(const char* text, int* length);
    static int ParseResponseStatus(const char* text, int* headLength, int* close, int* ok);
    static int GetBodyMode(const char* text, int* length);
    static int HasContentLength(const char* text);
    static int GetContentLength(const char* text);
    static int IsChunkedEnd(const char* buffer, int length);
    static int IsNumber(const char* text);
    static int IsMessageComplete(const char* text, int received);
    static int GetMessageLengths(const char* text, int received, int* total, int* headLength,
                                 int* bodyLength);
    static const char* GetDateLine();

    // Builders: TRUE when the message fitted into out.
    static BOOL BuildResponse(char* out, int size, const char* status, const char* body);
    static BOOL BuildTextHead(char* out, int size, const char* status, long length);
    static BOOL BuildJpegHead(char* out, int size, const char* status, long length);
    static BOOL BuildFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from, LONGLONG to,
                              LONGLONG total, const char* fileName);
    static BOOL BuildTypedFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from,
                                   LONGLONG to, LONGLONG total, const char* fileName, const char* typeName);
    // The Make functions return the length written, 0 when it did not fit.
    static int MakePacket(char* out, int size, int statusCode, const char* body);
    static int MakeTextHead(int statusCode, long length, char* out, int size);
    static int MakeJpegHead(long length, char* out, int size);
    static int MakeRequest(char* out, int size, int first, int second, const char* query, const char* body);
    static int MakeFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from, LONGLONG to,
                            LONGLONG total, const char* fileName);
    static int MakeTypedFileHead(char* out, int size, LONGLONG length, BOOL range, LONGLONG from, LONGLONG to,
                                 LONGLONG total, const char* fileName, const char* typeName);
    static const char* StatusText(int statusCode);

    // method: 1 GET, 2 otherwise. data points into text, within its received length.
    static int ParseRequest(const char* text, int received, int* method, int* first, int* second,
                            std::string& target, std::string& callback, std::string& query, std::string& body,
                            std::string& cookie, const char** data, int* dataLength);
    static int ParseRequestHead(const char* text, int received, std::string& target, std::string& body,
                                std::string& cookie, const char** data, int* dataLength);
    static int ParseUrl(const std::string& target, std::string& query, int* first, int* second,
                        std::string& callback);
    static int ParsePathNumbers(const std::string& path, int* first, int* second);
    static int CheckContentLength(const char* method, const char* head, int bodyLength);
    // length: bytes received, or 0 for a terminated text.
    static int ParseResponse(const char* text, int length, int* status, std::string& body);
    static int ParseRange(const char* text, int length, int* range, LONGLONG* from, LONGLONG* to);

    static void UrlEncode(std::string& result, const char* text);
    static void UrlDecode(std::string& result, const char* text);
    static void UrlEncodeA(std::string& result, const char* text);
    static void UrlDecodeA(std::string& result, const char* text);
    static void UrlEncodeW(std::wstring& result, const wchar_t* text);
    static void UrlDecodeW(std::wstring& result, const wchar_t* text);
    static const char* GetContentType(const char* extension);
    static const char* GetContentTypeByName(const char* fileName);
};

// GBK form of text, URL-encoded when it holds a "+" or a "%".
std::string UrlEncodeGbk(const wchar_t* text);
std::string UrlEncodeGbkA(const char* text);
// Decoded, read as UTF-8 and given in the ANSI code page.
std::string UrlDecodeToAcsii(const char* text);
