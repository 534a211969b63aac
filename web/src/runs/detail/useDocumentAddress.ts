// Where the run drawer's frame loads a local document from. A large file comes whole over the
// host's channel and is shown from a blob: address (WebKit hands asset:// bodies over in many
// small pieces, several times slower than the read); a small one, or one the host leaves to
// asset://, loads from asset:// as before. A refused or missing file also goes to asset://, which
// answers it as it always did.
import { useEffect, useState } from "react";
import { assetUrl, readLargeAsset } from "../../host/host";

// A blob: address has the page's own origin, so only documents that run no script of their own
// are shown from one; anything else keeps asset://, whose origin is apart from the page's.
const BLOB_TYPES: Record<string, string> = {
  pdf: "application/pdf",
  json: "application/json",
  txt: "text/plain",
};

/** The type a blob of this file is shown with, or null when it is never shown from a blob. */
export function blobTypeFor(path: string): string | null {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const dot = name.lastIndexOf(".");
  if (dot <= 0) return null;
  return BLOB_TYPES[name.slice(dot + 1).toLowerCase()] ?? null;
}

/**
 * The address of a local document for a frame: null while the host is asked. A blob: address is
 * revoked when the path changes or the view goes.
 */
export function useDocumentAddress(path: string | null): string | null {
  const type = path ? blobTypeFor(path) : null;
  const [read, setRead] = useState<{ path: string; address: string } | null>(null);
  useEffect(() => {
    if (!path || !type) return;
    let live = true;
    let blobAddress: string | null = null;
    readLargeAsset(path).then(
      (bytes) => {
        if (!live) return;
        if (bytes) blobAddress = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
        setRead({ path, address: blobAddress ?? assetUrl(path) });
      },
      () => {
        if (live) setRead({ path, address: assetUrl(path) });
      },
    );
    return () => {
      live = false;
      if (blobAddress) URL.revokeObjectURL(blobAddress);
    };
  }, [path, type]);
  if (!path) return null;
  if (!type) return assetUrl(path);
  return read?.path === path ? read.address : null;
}
