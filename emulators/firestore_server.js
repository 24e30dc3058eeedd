// Local Firestore emulator for the tests and scripts/run.
// Usage: node firestore_server.js [port]   (port 0 or absent: any free port)
// Prints "[firestore-emulator] listening on 127.0.0.1:<port>" once it accepts calls.
'use strict';

const path = require('node:path');
const { FirestoreServer } = require('@firestore-emulator/server');

// The package's start(port) listens on every interface; the emulator has no access control,
// so it is bound to the loopback address instead, through the same gRPC module instance the
// package registered its service with.
const serverPackageDir = path.dirname(require.resolve('@firestore-emulator/server/package.json'));
const { ServerCredentials } = require(require.resolve('@grpc/grpc-js', { paths: [serverPackageDir] }));

const requestedPort = Number.parseInt(process.argv[2] ?? '0', 10);
if (!Number.isInteger(requestedPort) || requestedPort < 0 || requestedPort > 65535) {
  console.error(`[firestore-emulator] invalid port: ${process.argv[2]}`);
  process.exit(2);
}

const firestore = new FirestoreServer();
const grpcServer = firestore.server;

grpcServer.bindAsync(`127.0.0.1:${requestedPort}`, ServerCredentials.createInsecure(), (error, port) => {
  if (error) {
    console.error(`[firestore-emulator] cannot listen on 127.0.0.1:${requestedPort}: ${error.message}`);
    process.exit(1);
  }
  console.log(`[firestore-emulator] listening on 127.0.0.1:${port}`);
});

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    firestore.stop();
    process.exit(0);
  });
}
