// The candidate's application password and the employer accounts made with it. A revealed
// password exists only in this card's state: it is hidden after 30 seconds, by Hide, when the
// password changes and when the card goes away, and is never logged or stored.

import { useCallback, useEffect, useRef, useState } from "react";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { Button, cx, Section, Skeleton } from "../shell/kit";
import {
  adoptApplicationPassword,
  listEmployerAccounts,
  readPasswordMeta,
  revealAccountPassword,
  revealApplicationPassword,
  setApplicationPassword,
  type ApplicationPasswordMeta,
  type EmployerAccount,
} from "./mailbox";
import { PasswordEditor } from "./PasswordEditor";

export const REVEAL_MS = 30_000;

type Revealed = { kind: "candidate" } | { kind: "account"; id: string };

function shortDate(iso: string | null | undefined): string | null {
  const at = iso ? new Date(iso) : null;
  if (!at || Number.isNaN(at.getTime())) return null;
  const sameYear = at.getFullYear() === new Date().getFullYear();
  return at.toLocaleDateString("en-US", {
    month: "short",
    day: "numeric",
    ...(!sameYear && { year: "numeric" }),
  });
}

export function accountLabel(account: EmployerAccount, currentVersion: number | null) {
  if (account.password_source !== "candidate")
    return { text: "Account-specific password", tone: "muted", previous: false };
  if (
    currentVersion !== null &&
    account.candidate_password_version !== null &&
    account.candidate_password_version < currentVersion
  ) {
    return { text: "Previous application password", tone: "warn", previous: true };
  }
  return { text: "Application password", tone: "accent", previous: false };
}

export function ApplicationAccountsCard({
  candidate,
  client = backendClient,
}: {
  candidate: string;
  client?: BackendClient;
}) {
  const [accounts, setAccounts] = useState<EmployerAccount[] | null>(null);
  const [meta, setMeta] = useState<ApplicationPasswordMeta | null | undefined>(undefined);
  const [me, setMe] = useState<string | null>(null);
  const [secret, setSecret] = useState<{ which: Revealed; value: string } | null>(null);
  const [fetching, setFetching] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [editor, setEditor] = useState(false);
  const [saving, setSaving] = useState(false);
  const [editorError, setEditorError] = useState<string | null>(null);
  const [setVersion, setSetVersion] = useState<number | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const [adopting, setAdopting] = useState(false);
  const generation = useRef(0);

  const read = useCallback(() => {
    const mine = generation.current;
    void Promise.all([
      listEmployerAccounts(client, candidate),
      readPasswordMeta(client, candidate),
    ]).then(([list, found]) => {
      if (mine !== generation.current) return;
      setAccounts(list);
      setMeta(found);
    });
  }, [client, candidate]);

  useEffect(() => {
    generation.current += 1;
    setAccounts(null);
    setMeta(undefined);
    setSecret(null);
    setError(null);
    setEditor(false);
    setConfirming(null);
    setSetVersion(null);
    read();
    return () => {
      generation.current += 1;
      setSecret(null);
    };
  }, [candidate, read]);

  useEffect(() => {
    let live = true;
    void client.auth.getSession().then(({ data }) => live && setMe(data.session?.user.id ?? null));
    return () => {
      live = false;
    };
  }, [client]);

  useEffect(() => {
    if (!secret) return;
    const timer = setTimeout(() => setSecret(null), REVEAL_MS);
    return () => clearTimeout(timer);
  }, [secret]);

  const reveal = async (which: Revealed) => {
    const mine = generation.current;
    const key = which.kind === "candidate" ? "candidate" : which.id;
    setError(null);
    setFetching(key);
    try {
      const value =
        which.kind === "candidate"
          ? await revealApplicationPassword(client, candidate)
          : await revealAccountPassword(client, which.id);
      if (mine === generation.current) setSecret({ which, value });
    } catch (failure) {
      if (mine === generation.current) setError(formatBackendError(failure));
    } finally {
      if (mine === generation.current) setFetching(null);
    }
  };

  const save = async (password: string) => {
    const mine = generation.current;
    setSaving(true);
    setEditorError(null);
    try {
      const result = await setApplicationPassword(client, candidate, password);
      if (mine !== generation.current) return;
      // Whatever was revealed is now out of date.
      setSecret(null);
      if (!meta || result.version > meta.version) setSetVersion(result.version);
      setEditor(false);
      read();
    } catch (failure) {
      if (mine === generation.current) setEditorError(formatBackendError(failure));
    } finally {
      setSaving(false);
    }
  };

  const adopt = async (id: string) => {
    setAdopting(true);
    try {
      await adoptApplicationPassword(client, id);
      setConfirming(null);
      setSecret((s) => (s?.which.kind === "account" && s.which.id === id ? null : s));
      read();
    } catch (failure) {
      setError(formatBackendError(failure));
    } finally {
      setAdopting(false);
    }
  };

  const current = Math.max(meta?.version ?? -Infinity, setVersion ?? -Infinity);
  const currentVersion = Number.isFinite(current) ? current : null;
  const shownCandidate = secret?.which.kind === "candidate" ? secret.value : null;
  const when = meta ? shortDate(meta.updated_at) : null;
  const suffix = when ? ` on ${when}` : "";
  const status =
    meta === undefined
      ? null
      : meta === null
        ? "Not set yet. The first application that needs one will generate it."
        : meta.source === "generated"
          ? `Generated${suffix}`
          : meta.set_by_user_id && meta.set_by_user_id === me
            ? `Set by you${suffix}`
            : `Set${suffix}`;
  const previous =
    setVersion !== null
      ? (accounts ?? []).filter((a) => accountLabel(a, currentVersion).previous).length
      : 0;

  const secretBox = (value: string) => (
    <div className="secret-box" aria-live="polite">
      <code>{value}</code>
      <span className="text-muted t-12">Hides in 30 s</span>
      <Button size="sm" onClick={() => setSecret(null)}>
        Hide
      </Button>
    </div>
  );

  return (
    <Section
      title="Application accounts"
      description="One application password per candidate. The worker uses it to create and sign into employer accounts (Workday today). Every reveal is logged."
    >
      <div className="stack-2">
        <div className="row-2 between">
          <div className="stack-1">
            <span className="text-strong">Application password</span>
            {status === null ? (
              <Skeleton width={200} height={14} />
            ) : (
              <span className="text-muted t-13">{status}</span>
            )}
          </div>
          <div className="row-2">
            {!shownCandidate && (
              <Button
                size="sm"
                loading={fetching === "candidate"}
                disabled={!meta}
                onClick={() => void reveal({ kind: "candidate" })}
              >
                Reveal
              </Button>
            )}
            <Button
              size="sm"
              disabled={saving || meta === undefined}
              onClick={() => setEditor(true)}
            >
              Edit
            </Button>
          </div>
        </div>
        {shownCandidate && secretBox(shownCandidate)}
        {error && (
          <div className="field-error" role="alert">
            {error}
          </div>
        )}
        {previous > 0 && (
          <p className="text-warn t-13">
            {previous === 1
              ? "1 existing account still uses"
              : `${previous} existing accounts still use`}{" "}
            the previous password. Sign in there by hand, change it, then choose Use current
            password.
          </p>
        )}
      </div>
      <div className="editor-block">
        <div className="eyebrow">Employer accounts {accounts ? `(${accounts.length})` : ""}</div>
        {accounts === null || meta === undefined ? (
          <Skeleton height={40} />
        ) : accounts.length === 0 ? (
          <p className="text-muted t-13">None yet. The first Workday application creates one.</p>
        ) : (
          <ul className="profile-list">
            {accounts.map((account) => {
              const label = accountLabel(account, currentVersion);
              const shown =
                secret?.which.kind === "account" && secret.which.id === account.id
                  ? secret.value
                  : null;
              return (
                <li key={account.id} className="stack-2">
                  <div className="row-2 wrap">
                    <span className="text-strong" title={account.tenant_host ?? undefined}>
                      {account.tenant_host}
                    </span>
                    <span className={cx("doc-badge", `is-${label.tone}`)}>{label.text}</span>
                  </div>
                  <div className="text-muted t-12">
                    {[
                      account.login_email,
                      account.status === "active" ? "Active" : "Creation did not finish",
                      shortDate(account.created_at),
                    ]
                      .filter(Boolean)
                      .join(" · ")}
                  </div>
                  <div className="row-2">
                    {!shown && (
                      <Button
                        size="sm"
                        loading={fetching === account.id}
                        onClick={() => void reveal({ kind: "account", id: account.id })}
                      >
                        Reveal password
                      </Button>
                    )}
                    {label.previous && (
                      <Button
                        size="sm"
                        disabled={adopting}
                        onClick={() => setConfirming(account.id)}
                      >
                        Use current password
                      </Button>
                    )}
                  </div>
                  {shown && secretBox(shown)}
                  {confirming === account.id && (
                    <div role="group" aria-label="Confirm use current password" className="stack-2">
                      <p className="t-13">
                        Only confirm after you have signed in at this tenant by hand and changed its
                        password to the current one. The worker will use the current password here
                        from now on.
                      </p>
                      <div className="row-2">
                        <Button
                          size="sm"
                          variant="primary"
                          loading={adopting}
                          onClick={() => void adopt(account.id)}
                        >
                          Confirm
                        </Button>
                        <Button size="sm" onClick={() => setConfirming(null)}>
                          Cancel
                        </Button>
                      </div>
                    </div>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </div>
      <PasswordEditor
        open={editor}
        onClose={() => {
          setEditor(false);
          setEditorError(null);
        }}
        saving={saving}
        error={editorError}
        onSave={(password) => void save(password)}
      />
    </Section>
  );
}
