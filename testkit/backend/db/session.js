// Runs work inside one transaction as the request's database role, with the
// caller's token claims visible to policies and procedures.
export async function withClaims(db, auth, work) {
  const claims = auth.claims ?? {};
  return db.transaction(async (tx) => {
    await tx.query(
      `select set_config('role', $1, true),
              set_config('request.jwt.claims', $2, true),
              set_config('request.jwt.claim.sub', $3, true),
              set_config('request.jwt.claim.role', $1, true),
              set_config('request.jwt.claim.email', $4, true)`,
      [auth.role, JSON.stringify(claims), claims.sub ?? '', claims.email ?? ''],
    );
    return work(tx);
  });
}
