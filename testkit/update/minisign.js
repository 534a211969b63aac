// Minisign keys and signatures for update packages signed at test time. The
// public half is handed to the program under test as its build setting (the
// base64 of the key file, as the release key is given); the signature is the
// prehashed Ed25519 form ("ED": BLAKE2b-512 of the file, then Ed25519) with a
// signed trusted comment.
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';

const b64 = (bytes) => Buffer.from(bytes).toString('base64');

export function makeKey() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const keyId = randomBytes(8);
  const hexId = Buffer.from(keyId).reverse().toString('hex').toUpperCase();
  const file = `untrusted comment: minisign public key ${hexId}\n${b64(Buffer.concat([Buffer.from('Ed'), keyId, raw]))}\n`;
  return {
    keyId,
    privateKey,
    /** The key file's text. */
    publicKeyFile: file,
    /** The form the program's build setting takes: base64 of the key file. */
    buildSetting: b64(file),
  };
}

/** The signature file's text for `bytes`; `trustedComment` is signed as well. */
export function signBytes(bytes, key, trustedComment) {
  const digest = createHash('blake2b512').update(bytes).digest();
  const signature = sign(null, digest, key.privateKey);
  const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), key.privateKey);
  return [
    'untrusted comment: signature from the update test key',
    b64(Buffer.concat([Buffer.from('ED'), key.keyId, signature])),
    `trusted comment: ${trustedComment}`,
    b64(global),
    '',
  ].join('\n');
}
