#pragma once

// A small web server on the loopback address, run by Python's http.server for the length of a
// test: it records each request's method, path, headers and body in a folder and answers by
// path: "/sleep" waits two minutes, longer than a test waits for anything, "/big" sends 2 MB,
// "/status/500" fails, "/redirect/307/<address>" sends the client on to the address, any other
// path answers with the text of the file "reply" in its folder.

#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <string>

inline const char *LoopbackServerScript = R"(
import http.server, os, sys, time
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body, status=200):
        self.send_response(status)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def record(self, body):
        n = len([f for f in os.listdir(folder) if f.startswith('request')])
        with open(os.path.join(folder, 'request%d' % n), 'wb') as f:
            f.write(('%s %s\n' % (self.command, self.path)).encode())
            f.write(str(self.headers).encode())
            f.write(b'\n')
            f.write(body)
    def respond(self, body):
        self.record(body)
        if self.path == '/sleep':
            time.sleep(120)
        if self.path == '/big':
            return self.answer(b'x' * (2 * 1024 * 1024))
        if self.path.startswith('/status/'):
            return self.answer(b'failed', int(self.path[8:]))
        if self.path.startswith('/redirect/'):
            status, to = self.path[10:].split('/', 1)
            self.send_response(int(status))
            self.send_header('Location', to)
            self.send_header('Content-Length', '0')
            return self.end_headers()
        with open(os.path.join(folder, 'reply'), 'rb') as f:
            self.answer(f.read())
    def do_GET(self):
        self.respond(b'')
    def do_POST(self):
        self.respond(self.rfile.read(int(self.headers.get('Content-Length', 0))))
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

/// The server of one test; it stops when the object goes.
class LoopbackServer
{
public:
    explicit LoopbackServer(const std::string &folder) : folder_(folder)
    {
        std::ofstream(folder + "/server.py") << LoopbackServerScript;
        SetReply("");
        process_.start("python3", {QString::fromStdString(folder + "/server.py"),
                                   QString::fromStdString(folder)});
        process_.waitForReadyRead(int(test_support::PatientWait.count()));
        port_ = QString::fromUtf8(process_.readLine()).trimmed().toInt();
    }
    ~LoopbackServer()
    {
        process_.kill();
        process_.waitForFinished();
    }

    /// "http://127.0.0.1:port".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void SetReply(const std::string &reply) const
    {
        std::ofstream(folder_ + "/reply", std::ios::binary) << reply;
    }
    /// The n-th request recorded (from 0): its request line, headers and body.
    std::string Request(int n) const
    {
        std::ifstream in(folder_ + "/request" + std::to_string(n), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string folder_;
    QProcess process_;
    int port_ = 0;
};
