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
const { ServerCredentials, status } = require(require.resolve('@grpc/grpc-js', { paths: [serverPackageDir] }));

const requestedPort = Number.parseInt(process.argv[2] ?? '0', 10);
if (!Number.isInteger(requestedPort) || requestedPort < 0 || requestedPort > 65535) {
  console.error(`[firestore-emulator] invalid port: ${process.argv[2]}`);
  process.exit(2);
}

const firestore = new FirestoreServer();
const grpcServer = firestore.server;

// The package's commit path checks only `exists` preconditions and takes documents of any size.
// The real service also refuses a write whose `currentDocument.updateTime` is not the stored
// document's update time (FAILED_PRECONDITION) and a document larger than 1 MiB
// (INVALID_ARGUMENT), and applies a commit's writes all or none. Commit is wrapped so that the
// tests see the same answers; the package then applies the writes that passed.
const maxDocumentBytes = 1024 * 1024;
const commitPath = '/google.firestore.v1.Firestore/Commit';

// Storage sizes as the service counts them: a text is its UTF-8 bytes plus one.
function textSize(text) {
  return Buffer.byteLength(text, 'utf8') + 1;
}

// The segments of a document's path below ".../documents/", plus 16.
function documentNameSize(name) {
  const relative = name.split('/documents/').slice(1).join('/documents/');
  return relative.split('/').reduce((sum, segment) => sum + textSize(segment), 16);
}

function valueSize(value) {
  switch (value.value_type) {
    case 'null_value':
    case 'boolean_value':
      return 1;
    case 'integer_value':
    case 'double_value':
    case 'timestamp_value':
      return 8;
    case 'geo_point_value':
      return 16;
    case 'string_value':
      return textSize(value.string_value);
    case 'bytes_value':
      return value.bytes_value.length;
    case 'reference_value':
      return documentNameSize(value.reference_value);
    case 'array_value':
      return value.array_value.values.reduce((sum, item) => sum + valueSize(item), 0);
    case 'map_value':
      return fieldsSize(value.map_value.fields);
    default:
      return 0;
  }
}

function fieldsSize(fields) {
  let sum = 0;
  for (const [key, value] of fields) sum += textSize(key) + valueSize(value);
  return sum;
}

// The top-level fields of the document that the write leaves behind.
function fieldsAfter(write, stored) {
  const given = write.update.fields;
  if (!write.has_update_mask) return new Map(given);
  const result = new Map(stored.metadata.hasExist ? stored.toV1Document().fields : []);
  for (const path of write.update_mask.field_paths) {
    const top = path.split('.')[0].replace(/^`|`$/g, '');
    if (given.has(top)) result.set(top, given.get(top));
    else result.delete(top);
  }
  return result;
}

function sameMoment(timestamp, date) {
  const millis = date.getTime();
  return Number(timestamp.seconds) === Math.floor(millis / 1000) && timestamp.nanos === (millis % 1000) * 1e6;
}

// The first reason the service would refuse the write, or null.
function refusal(write) {
  const name = write.has_delete ? write.delete : write.update.name;
  const stored = firestore.state.getDocument(name);
  const exists = stored.metadata.hasExist;
  if (write.has_current_document) {
    const precondition = write.current_document;
    if (precondition.has_exists && precondition.exists && !exists)
      return { code: status.NOT_FOUND, details: `No document to update: ${name}` };
    if (precondition.has_exists && !precondition.exists && exists)
      return { code: status.ALREADY_EXISTS, details: `Document already exists: ${name}` };
    if (precondition.has_update_time && !(exists && sameMoment(precondition.update_time, stored.metadata.updatedAt)))
      return { code: status.FAILED_PRECONDITION, details: `The stored version of ${name} does not match the required base version.` };
  }
  if (write.has_update) {
    const fields = fieldsAfter(write, stored);
    // A server time stamp adds a time stamp field.
    for (const transform of write.update_transforms) {
      if (transform.has_set_to_server_value) fields.set(transform.field_path.split('.')[0], { value_type: 'timestamp_value' });
    }
    const size = documentNameSize(name) + fieldsSize(fields) + 32;
    if (size > maxDocumentBytes)
      return {
        code: status.INVALID_ARGUMENT,
        details: `Document "${name}" cannot be written because its size (${size} bytes) exceeds the maximum allowed size of ${maxDocumentBytes} bytes.`,
      };
  }
  return null;
}

const commitHandler = grpcServer.handlers.get(commitPath);
// The package stamps a write with the clock's millisecond; two commits in one millisecond would
// give a document the same update time twice, which an update-time precondition cannot tell apart.
let lastCommitMillis = 0;
function commitWhenTheClockHasMoved(call, callback) {
  if (Date.now() <= lastCommitMillis) {
    setTimeout(() => commitWhenTheClockHasMoved(call, callback), 1);
    return;
  }
  for (const write of call.request.writes) {
    const refused = refusal(write);
    if (refused) {
      callback({ code: refused.code, details: refused.details, message: refused.details }, null);
      return;
    }
  }
  lastCommitMillis = Date.now();
  commitHandler.func(call, callback);
}
grpcServer.unregister(commitPath);
grpcServer.register(commitPath, commitWhenTheClockHasMoved, commitHandler.serialize, commitHandler.deserialize, commitHandler.type);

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
