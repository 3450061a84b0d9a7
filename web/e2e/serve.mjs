// A static file server for the browser build, on 127.0.0.1 (or the host given) only.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
};

// Serves `root` on host:port (port 0: any free one); resolves with the server once listening.
export function serve(root, host = "127.0.0.1", port = 0) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    let size = -1;
    try { if (file.startsWith(root + sep)) size = statSync(file).isFile() ? statSync(file).size : -1; } catch { size = -1; }
    if (size < 0) { response.writeHead(404).end("not found"); return; }
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
      "Content-Length": size, "Cache-Control": "no-cache" });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

// node serve.mjs ROOT [HOST] [PORT]: serves until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, host = "127.0.0.1", port = "8080"] = process.argv.slice(2);
  const server = await serve(normalize(root), host, Number(port));
  const { address, port: bound } = server.address();
  console.log(`Serving the game at http://${address}:${bound}/`);
}
