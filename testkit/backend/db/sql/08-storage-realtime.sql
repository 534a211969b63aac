-- File storage and the change feed behind live subscriptions.
create table storage.buckets (
  id text primary key,
  public boolean not null default false,
  file_size_limit bigint,
  allowed_mime_types text[],
  created_at timestamptz not null default now()
);

create table storage.objects (
  id uuid primary key default gen_random_uuid(),
  bucket_id text not null references storage.buckets(id),
  name text not null,
  owner uuid,
  content bytea not null,
  metadata jsonb not null default '{}',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  last_accessed_at timestamptz not null default now(),
  unique (bucket_id, name)
);

create table realtime.changes (
  id bigint generated always as identity primary key,
  table_name text not null,
  change_type text not null,
  record jsonb,
  old_record jsonb,
  commit_timestamp timestamptz not null default now()
);

create function realtime.capture() returns trigger language plpgsql security definer as $$
declare
  v_id bigint;
begin
  insert into realtime.changes (table_name, change_type, record, old_record)
  values (
    tg_table_name,
    tg_op,
    case when tg_op in ('INSERT', 'UPDATE') then to_jsonb(new) end,
    case when tg_op in ('UPDATE', 'DELETE') then to_jsonb(old) end
  ) returning id into v_id;
  perform pg_notify('realtime_changes', v_id::text);
  return null;
end $$;

create trigger realtime_capture after insert or update or delete on public.application_runs
  for each row execute function realtime.capture();
create trigger realtime_capture after insert or update or delete on public.recruiter_assignments
  for each row execute function realtime.capture();
create trigger realtime_capture after insert or update or delete on public.candidate_profiles
  for each row execute function realtime.capture();
